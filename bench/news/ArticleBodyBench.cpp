// Opening and drawing football articles whose bodies are 50 KB to 2 MB of
// HTML, through the article screen itself in a headless window. For each
// size: the time from pushing the screen until its body row shows (the body
// is read and laid out off the main queue), the longest turn of the main
// loop meanwhile, the first full frame with the body, a redraw of that
// frame, and a frame scrolled halfway down the body. Per-KB figures show
// whether the costs grow linearly. A program to run by hand, not a test:
//   bench_news_article [--device phone|notch|pad]
#include "Core/CMSConfig.h"
#include "Sports/News/NewsContentViewCell.h"
#include "Sports/News/NewsDetailViewController.h"
#include "Sports/News/NewsScreens.h"
#include "kit/base/RunLoop.h"
#include "kit/host/DesktopHost.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A match report of about `bytes` of HTML: paragraphs with a link each.
std::string articleHtml(size_t bytes)
{
    std::string html = "<h2>Match report</h2>";
    for (int paragraph = 1; html.size() < bytes; ++paragraph)
        html += "<p>Paragraph " + std::to_string(paragraph)
            + ": the home side pressed from the first whistle, won the ball high up the pitch and forced the keeper "
              "into three saves before the visitors found their feet. <a href=\"https://example.org/report/"
            + std::to_string(paragraph) + "\">Read the full report</a> for the second half.</p>";
    return html;
}

struct Figures {
    double open = 0, longestTurn = 0, firstFrame = 0, redraw = 0, scrolled = 0;
};

std::shared_ptr<NewsContentViewCell> shownBody(kit::TableView& table)
{
    for (const auto& cell : table.visibleCells())
        if (auto body = std::dynamic_pointer_cast<NewsContentViewCell>(cell);
            body && body->reuseIdentifier() == "content" && !body->lblContent.lock()->text().empty())
            return body;
    return nullptr;
}

Figures openArticle(kit::Window& window, size_t bytes, double scale)
{
    NewsItem article;
    article.newsId = "bench";
    article.title = "Long read";
    article.publishTime = "Today at 10:20";
    article.contentHtml = articleHtml(bytes);
    article.priority = 1;
    auto detail = kit::Nib::instantiateController<NewsDetailViewController>(NewsDetailViewController::nibName);
    detail->newsItem = article;
    detail->relatedNewsItems = { article };
    auto navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
    window.setRootViewController(navigation);
    window.layoutIfNeeded();

    Figures figures;
    double start = now();
    navigation->push(detail, false);
    std::shared_ptr<NewsContentViewCell> body;
    while (!body) {
        double turn = now();
        kit::mainRunLoop().runOnce(0.001);
        figures.longestTurn = std::max(figures.longestTurn, now() - turn);
        window.layoutIfNeeded();
        if (auto table = detail->tblNewsDetail())
            body = shownBody(*table);
    }
    figures.open = now() - start;

    double frame = now();
    kit::DesktopHost::renderFrame(scale);
    figures.firstFrame = now() - frame;
    frame = now();
    kit::DesktopHost::renderFrame(scale);
    figures.redraw = now() - frame;
    auto table = detail->tblNewsDetail();
    table->setContentOffset({ 0, body->frame().y() + body->frame().height() / 2 });
    window.layoutIfNeeded();
    frame = now();
    kit::DesktopHost::renderFrame(scale);
    figures.scrolled = now() - frame;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = kit::HostOptions::parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    options->screenshot = "unused.png"; // headless: no window is opened
    kit::DesktopHost host(*options);
    kit::mainRunLoop().adoptCurrentThread();

    registerNewsScreens();
    kit::NavigationBarAppearance::global().hidden = true;
    CMSConfig::settings().themeStyle.textColor = kit::Color::fromRGB(0x202020);
    std::vector<PlaylistItem> sections;
    for (const char* type : { "title", "date", "content", "rating" }) {
        sections.emplace_back();
        sections.back().type = type;
        sections.back().priority = 1;
    }
    CMSConfig::settings().newsDetailSections = sections;
    auto window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
    window->makeKeyAndVisible();
    const double scale = kit::Screen::main().scale();

    std::printf("device %s at scale %.0f; times in ms, and ms per 100 KB in brackets\n", options->device.c_str(), scale);
    std::printf("%8s %18s %12s %18s %16s %16s\n", "body", "open", "longest turn", "first frame", "redraw", "scrolled");
    openArticle(*window, 20'000, scale); // warm-up: fonts and caches
    for (size_t bytes : { 50'000u, 100'000u, 200'000u, 400'000u, 1'000'000u, 2'000'000u }) {
        Figures f = openArticle(*window, bytes, scale);
        double per100k = 100'000.0 / static_cast<double>(bytes);
        std::printf("%6zu KB %9.1f (%6.1f) %12.1f %9.1f (%6.2f) %8.2f (%5.2f) %8.2f (%5.2f)\n", bytes / 1000,
            f.open * 1000, f.open * 1000 * per100k, f.longestTurn * 1000, f.firstFrame * 1000,
            f.firstFrame * 1000 * per100k, f.redraw * 1000, f.redraw * 1000 * per100k, f.scrolled * 1000,
            f.scrolled * 1000 * per100k);
    }
    return 0;
}

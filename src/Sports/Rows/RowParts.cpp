/*
 * Chooses the pictures and text colour that rows share and puts them into views. A logo view
 * starts from the same shield that loadTeamLogo falls back to, so a row looks alike before a load
 * and without one. Theme colour is read from the settings at each call, so a label keeps the
 * colour it was made with.
 */
#include "Sports/Rows/RowParts.h"

#include "Core/CMSConfig.h"
#include "Sports/Reminder/MatchReminderBell.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/Url.h"

namespace RowParts {

kit::ImagePtr shieldImage() { return kit::namedImage("shield"); }

kit::ImagePtr bellImage(bool lit)
{
    return kit::namedImage(lit ? MatchReminderBell::litImageName : MatchReminderBell::unlitImageName);
}

void showBell(kit::Button& button, bool lit) { button.setImage(bellImage(lit), kit::ControlState::Normal); }

kit::RequestToken loadTeamLogo(kit::ImageView& view, const std::optional<std::string>& logo)
{
    auto placeholder = shieldImage();
    auto url = logo ? kit::Url::fromString(*logo) : std::nullopt;
    // Absent text, text that does not parse and other schemes end here without a request. The
    // empty token still matters: assigning it over an older one drops that load.
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) {
        view.setImage(placeholder);
        return {};
    }
    // The view is bound weakly because a picture can arrive after its row is gone. The callback
    // receives a plain View, hence the cast.
    return kit::ImageLoader::shared().setImage(*logo, placeholder, kit::weakBind(view.sharedView(), [](kit::View& target, kit::ImagePtr image) {
        if (auto* imageView = dynamic_cast<kit::ImageView*>(&target))
            imageView->setImage(std::move(image));
    }));
}

std::shared_ptr<kit::Label> label(const kit::Font& font, kit::TextAlignment alignment)
{
    auto made = std::make_shared<kit::Label>();
    made->setFont(font);
    made->setTextAlignment(alignment);
    made->setTextColor(textColor());
    return made;
}

std::shared_ptr<kit::ImageView> logoView()
{
    auto view = std::make_shared<kit::ImageView>(shieldImage());
    view->setContentMode(kit::ContentMode::ScaleAspectFit);
    return view;
}

kit::Color textColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }

} // namespace RowParts

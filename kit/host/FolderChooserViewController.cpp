/*
 * Keeps the rows of one place, the roots or a single folder, and rebuilds them whole on each move.
 * open() sets m_folder and m_rows together, then refreshes the title and the table; the table
 * reads m_rows through the data source methods, and a tapped row leads back into open() or on to
 * finish(). Table row numbers index m_rows directly, so a change to the rows needs a reload. Both
 * a chosen file and Cancel end in finish(), which gives up m_answer.
 */
#include "kit/host/FolderChooserViewController.h"

#include "kit/ui/Button.h"
#include "kit/ui/TableViewCell.h"

#include <algorithm>
#include <cstdlib>

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr const char* cellIdentifier = "FolderChooserCell";
constexpr double barHeight = 44;

fs::path userFolder(const char* variable, const fs::path& home, const char* name)
{
    // An empty variable counts as unset. With HOME at /home/u and no XDG_MUSIC_DIR, Music becomes
    // /home/u/Music.
    if (const char* set = std::getenv(variable); set && *set)
        return set;
    return home / name;
}

} // namespace

std::vector<FolderChooserViewController::Root> FolderChooserViewController::userFolders()
{
    const char* homeText = std::getenv("HOME");
    fs::path home = homeText && *homeText ? homeText : "/";
    std::vector<Root> candidates = {
        {"Home", home},
        {"Desktop", userFolder("XDG_DESKTOP_DIR", home, "Desktop")},
        {"Documents", userFolder("XDG_DOCUMENTS_DIR", home, "Documents")},
        {"Downloads", userFolder("XDG_DOWNLOAD_DIR", home, "Downloads")},
        {"Music", userFolder("XDG_MUSIC_DIR", home, "Music")},
        {"Pictures", userFolder("XDG_PICTURES_DIR", home, "Pictures")},
        {"Videos", userFolder("XDG_VIDEOS_DIR", home, "Videos")},
    };
    std::vector<Root> roots;
    // Passing an error_code makes is_directory answer false for a path it cannot look up instead
    // of throwing, so that candidate just drops out.
    std::error_code ec;
    for (auto& root : candidates)
        if (fs::is_directory(root.folder, ec))
            roots.push_back(std::move(root));
    return roots;
}

FolderChooserViewController::FolderChooserViewController(std::vector<Root> roots, std::vector<std::string> types,
    FileChooserAnswer answer)
    : m_roots(std::move(roots)), m_types(std::move(types)), m_answer(std::move(answer))
{
    modalPresentationStyle = ModalPresentationStyle::FullScreen;
    // Fills the rows before the view loads: m_title and m_table are still null, so open() leaves
    // them out.
    open(std::nullopt);
}

void FolderChooserViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    m_title = std::make_shared<Label>();
    m_title->setFont(Font::bold(17));
    m_title->setTextAlignment(TextAlignment::Center);
    view()->addSubview(m_title);
    m_cancel = std::make_shared<Button>();
    m_cancel->setTitle(cancelTitle);
    m_cancel->setTitleColor(Color::rgba(0, 0.48, 1));
    m_cancel->addAction(ControlEvent::TouchUpInside, weakBind(*this, [](FolderChooserViewController& self, Control&) {
        self.finish(std::nullopt);
    }));
    view()->addSubview(m_cancel);
    m_table = std::make_shared<TableView>();
    m_table->registerClass<TableViewCell>(cellIdentifier);
    m_table->setDataSource(sharedAs<FolderChooserViewController>());
    m_table->setDelegate(sharedAs<FolderChooserViewController>());
    view()->addSubview(m_table);
    // Runs a second time now that the label and table exist, to give them the title and rows of
    // the current place.
    open(m_folder);
}

void FolderChooserViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    Rect bounds = view()->bounds();
    double top = view()->safeAreaInsets().top;
    // Equal margins of 80 keep the title centred and clear of the button: at width 320 the title
    // spans 80 to 240 and Cancel 240 to 312.
    m_title->setFrame({80, top, bounds.size.width - 160, barHeight});
    m_cancel->setFrame({bounds.size.width - 80, top, 72, barHeight});
    m_table->setFrame({0, top + barHeight, bounds.size.width, bounds.size.height - top - barHeight});
}

void FolderChooserViewController::open(std::optional<fs::path> folder)
{
    m_folder = std::move(folder);
    m_rows.clear();
    if (!m_folder) {
        for (const auto& root : m_roots)
            m_rows.push_back({root.title, root.folder, Row::Kind::Folder});
    } else {
        m_rows.push_back({upTitle, m_folder->parent_path(), Row::Kind::Up});
        std::vector<Row> folders;
        std::vector<Row> files;
        std::error_code ec;
        // An error lands in ec and ends the loop with the rows read so far; a folder that cannot
        // be opened shows just the Up row.
        for (fs::directory_iterator it(*m_folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (name.empty() || name[0] == '.')
                continue;
            // Kept apart from ec, so an entry whose kind cannot be read is passed over without
            // ending the listing.
            std::error_code kindError;
            if (it->is_directory(kindError))
                folders.push_back({name, it->path(), Row::Kind::Folder});
            else if (it->is_regular_file(kindError) && FileChooser::typesAccept(m_types, name))
                files.push_back({name, it->path(), Row::Kind::File});
        }
        // Compares bytes, so "Zoo" comes before "apple".
        auto byTitle = [](const Row& a, const Row& b) { return a.title < b.title; };
        std::ranges::sort(folders, byTitle);
        std::ranges::sort(files, byTitle);
        m_rows.insert(m_rows.end(), folders.begin(), folders.end());
        m_rows.insert(m_rows.end(), files.begin(), files.end());
    }
    if (m_title)
        m_title->setText(m_folder ? m_folder->filename().string() : std::string("Choose a File"));
    if (m_table)
        m_table->reloadData();
}

void FolderChooserViewController::finish(std::optional<std::vector<std::string>> files)
{
    // Emptied before anything else runs, so a second tap during the dismissal finds no answer and
    // returns.
    auto answer = std::exchange(m_answer, nullptr);
    if (!answer)
        return;
    // Holds the answer and files itself and captures no controller, so it can run after the
    // chooser is gone.
    auto deliver = [answer = std::move(answer), files = std::move(files)]() mutable { answer(files); };
    if (presentingViewController())
        dismiss(true, std::move(deliver));
    else
        deliver();
}

std::vector<std::string> FolderChooserViewController::rowTitles() const
{
    std::vector<std::string> titles;
    // Folder titles come without the slash that cellForRow() adds for display.
    for (const auto& row : m_rows)
        titles.push_back(row.title);
    return titles;
}

int FolderChooserViewController::numberOfRows(TableView&, int) { return static_cast<int>(m_rows.size()); }

std::shared_ptr<TableViewCell> FolderChooserViewController::cellForRow(TableView& table, IndexPath path)
{
    auto cell = table.dequeueReusableCell(cellIdentifier);
    if (!cell)
        cell = std::make_shared<TableViewCell>();
    if (path.row >= 0 && static_cast<size_t>(path.row) < m_rows.size()) {
        const Row& row = m_rows[static_cast<size_t>(path.row)];
        cell->textLabel()->setText(row.kind == Row::Kind::Folder ? row.title + "/" : row.title);
    }
    return cell;
}

void FolderChooserViewController::didSelectRow(TableView& table, IndexPath path)
{
    // A row is an action, not a choice that stays: left marked, the row of the
    // next list in its place would look chosen.
    table.deselectRow(path, false);
    if (path.row < 0 || static_cast<size_t>(path.row) >= m_rows.size())
        return;
    // Copied because open() clears m_rows, which would leave a reference dangling.
    Row row = m_rows[static_cast<size_t>(path.row)];
    switch (row.kind) {
    case Row::Kind::Up: {
        // Above a root the list goes back to the roots.
        bool atRoot = std::ranges::any_of(m_roots, [&](const Root& root) { return root.folder == *m_folder; });
        // With Home and Desktop both roots, Up from Desktop shows the roots, not the home folder;
        // from Desktop/Work it opens Desktop.
        open(atRoot ? std::nullopt : std::optional<fs::path>(row.path));
        break;
    }
    case Row::Kind::Folder:
        open(row.path);
        break;
    case Row::Kind::File:
        finish(std::vector<std::string>{row.path.string()});
        break;
    }
}

} // namespace kit

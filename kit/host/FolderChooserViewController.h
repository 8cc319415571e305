// FolderChooserViewController: kit's own file chooser, for a desktop with
// no file-chooser portal. It lists the given root folders (the user's
// folders), then a folder's subfolders and the files whose types the
// request accepts; hidden entries are left out. Tapping a folder opens it,
// "Up" goes back, tapping a file chooses it, "Cancel" gives up. The answer
// comes once, after the chooser has dismissed itself.
#pragma once

#include "kit/ui/FileChooser.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kit {

class Button;

class FolderChooserViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    struct Root {
        std::string title;
        std::filesystem::path folder;
    };
    static constexpr const char* cancelTitle = "Cancel";
    static constexpr const char* upTitle = "Up";

    // The user's folders that exist: home, Desktop, Documents, Downloads,
    // Music, Pictures and Videos (XDG user folders where set).
    static std::vector<Root> userFolders();

    FolderChooserViewController(std::vector<Root> roots, std::vector<std::string> types, FileChooserAnswer answer);

    // The rows shown now (titles), for tests and the screen reader alike.
    std::vector<std::string> rowTitles() const;
    // Where the list is; empty at the roots.
    const std::optional<std::filesystem::path>& currentFolder() const { return m_folder; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    int numberOfRows(TableView&, int) override;
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) override;
    void didSelectRow(TableView&, IndexPath) override;

private:
    struct Row {
        std::string title;
        std::filesystem::path path;
        enum class Kind { Up, Folder, File } kind;
    };
    void open(std::optional<std::filesystem::path> folder);
    void finish(std::optional<std::vector<std::string>> files);

    std::vector<Root> m_roots;
    std::vector<std::string> m_types;
    FileChooserAnswer m_answer;
    std::optional<std::filesystem::path> m_folder;
    std::vector<Row> m_rows;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Button> m_cancel;
    std::shared_ptr<TableView> m_table;
};

} // namespace kit

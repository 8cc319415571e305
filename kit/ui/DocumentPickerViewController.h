// DocumentPickerViewController: the document picker (import or open of
// files of given types). Once presented it asks the installed FileChooser
// (the desktop's file dialog; a test double in tests); the answer — or
// pick()/cancel() from outside — dismisses the picker and tells the delegate
// once. In import mode the chosen files are copied into the app's
// temporary Inbox folder first (never overwriting), so the app gets files
// it may open; a file that cannot be copied is left out, and nothing
// copied counts as cancelled.
#pragma once

#include "kit/ui/ViewController.h"

#include <string>
#include <vector>

namespace kit {

class DocumentPickerViewController;

class DocumentPickerDelegate {
public:
    virtual ~DocumentPickerDelegate() = default;
    virtual void documentPickerDidPick(DocumentPickerViewController&, const std::vector<std::string>& /*paths*/) { }
    virtual void documentPickerWasCancelled(DocumentPickerViewController&) { }
};

class DocumentPickerViewController : public ViewController {
public:
    enum class Mode { Import, Open, ExportToService, MoveToService };
    DocumentPickerViewController(std::vector<std::string> documentTypes, Mode mode);

    const std::vector<std::string>& documentTypes() const { return m_types; }
    Mode mode() const { return m_mode; }
    bool allowsMultipleSelection = false;
    void setDelegate(std::weak_ptr<DocumentPickerDelegate> delegate) { m_delegate = std::move(delegate); }

    bool pick(std::vector<std::string> paths);
    bool cancel();

    void viewDidAppear(bool animated) override;

private:
    bool answer(OnceCallback<void(DocumentPickerDelegate&)> tell);
    std::vector<std::string> m_types;
    Mode m_mode;
    std::weak_ptr<DocumentPickerDelegate> m_delegate;
    bool m_answered = false;
    bool m_asked = false;
};

} // namespace kit

// DocumentPickerViewController: the document picker shell (import or open
// of files of given types). The choice comes from outside (the desktop
// host's file dialog or a test) through pick() or cancel(); either
// dismisses the picker and tells the delegate once.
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

private:
    bool answer(std::function<void(DocumentPickerDelegate&)> tell);
    std::vector<std::string> m_types;
    Mode m_mode;
    std::weak_ptr<DocumentPickerDelegate> m_delegate;
    bool m_answered = false;
};

} // namespace kit

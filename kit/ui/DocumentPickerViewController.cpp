#include "kit/ui/DocumentPickerViewController.h"

namespace kit {

DocumentPickerViewController::DocumentPickerViewController(std::vector<std::string> documentTypes, Mode mode)
    : m_types(std::move(documentTypes))
    , m_mode(mode)
{
    modalPresentationStyle = ModalPresentationStyle::FormSheet;
}

bool DocumentPickerViewController::answer(std::function<void(DocumentPickerDelegate&)> tell)
{
    if (m_answered)
        return false;
    m_answered = true;
    auto keep = sharedAs<DocumentPickerViewController>();
    auto call = [keep, tell = std::move(tell)] {
        if (auto d = keep->m_delegate.lock())
            tell(*d);
    };
    if (presentingViewController())
        dismiss(true, call);
    else
        call();
    return true;
}

bool DocumentPickerViewController::pick(std::vector<std::string> paths)
{
    return answer([this, paths = std::move(paths)](DocumentPickerDelegate& d) { d.documentPickerDidPick(*this, paths); });
}

bool DocumentPickerViewController::cancel()
{
    return answer([this](DocumentPickerDelegate& d) { d.documentPickerWasCancelled(*this); });
}

} // namespace kit

#pragma once
// The dialogs of the running program, made with Qt.
#include <QPointer>
#include <QWidget>

#include "platform/Dialogs.h"

namespace quillon {

class QtDialogs : public Dialogs {
public:
    // Message boxes carry the application title, read at each showing since a language
    // may change it.
    QtDialogs(QWidget* owner, const AnsiString* applicationTitle);

    void ShowMessage(const AnsiString& text) override;
    Answer Confirm(const AnsiString& text) override;
    std::optional<AnsiString> InputBox(const AnsiString& caption, const AnsiString& prompt,
                                       const AnsiString& initial) override;
    std::optional<std::string> BrowseFolder(const AnsiString& title,
                                            const std::string& preselect) override;
    std::optional<std::string> OpenPicture(const AnsiString& title,
                                           const AnsiString& filter) override;
    std::optional<std::string> SaveFile(const AnsiString& title, const AnsiString& filter,
                                        const std::string& suggested) override;
    std::optional<std::string> OpenFile(const AnsiString& title, const AnsiString& filter,
                                        const std::string& folder) override;
    std::optional<int> ChooseOne(const AnsiString& prompt,
                                 const std::vector<std::string>& items) override;
    void OpenWithDesktop(const std::string& path, std::function<void(bool)> done) override;

    // "Name(*.a,*.b)|*.a;*.b|..." as a Qt name filter list.
    static QString ToQtFilter(const QString& filter);

private:
    QPointer<QWidget> owner_;
    const AnsiString* title_;
};

}  // namespace quillon

/*
 * Stands in for real dialogs by recording first and answering second. A call appends what it would
 * show to History, converted from code page 932 to UTF-8 where it comes as an AnsiString, and then
 * a dialog that asks something takes the front of the queue for its own kind. Answers therefore
 * pair with calls by order within one kind, whatever other kinds come between.
 */
#include "ScriptedDialogs.h"

#include "platform/CodePage.h"

namespace quillon {

namespace {

// Nothing comes back in two cases: the queue is empty, or a queued entry is itself nullopt. The
// second lets a script cancel one dialog and still answer the next.
template <typename T>
std::optional<T> Next(std::deque<std::optional<T>>& queue) {
    if (queue.empty()) return std::nullopt;
    std::optional<T> answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

}  // namespace

void ScriptedDialogs::ShowMessage(const AnsiString& text) {
    History.push_back({Kind::Message, Cp932ToUtf8(text), {}});
    // The callback gets a copy, because it may show another dialog, and growing History could move
    // the entry a reference points to.
    if (WhileOpen) WhileOpen(Shown(History.back()));
}

Dialogs::Answer ScriptedDialogs::Confirm(const AnsiString& text) {
    History.push_back({Kind::Confirm, Cp932ToUtf8(text), {}});
    if (WhileOpen) WhileOpen(Shown(History.back()));
    // Read only after WhileOpen has run, so an answer the callback queues still counts for this
    // question.
    if (ConfirmAnswers.empty()) return Answer::No;
    const Answer answer = ConfirmAnswers.front().Given;
    ConfirmAnswers.pop_front();
    return answer;
}

std::optional<AnsiString> ScriptedDialogs::InputBox(const AnsiString& caption,
                                                    const AnsiString& prompt,
                                                    const AnsiString& initial) {
    History.push_back(
        {Kind::Input, Cp932ToUtf8(prompt), Cp932ToUtf8(caption) + "\n" + Cp932ToUtf8(initial)});
    return Next(InputAnswers);
}

std::optional<std::string> ScriptedDialogs::BrowseFolder(const AnsiString& title,
                                                         const std::string& preselect) {
    History.push_back({Kind::Folder, Cp932ToUtf8(title), preselect});
    return Next(FolderAnswers);
}

std::optional<std::string> ScriptedDialogs::OpenPicture(const AnsiString& title,
                                                        const AnsiString& filter) {
    // The filter is the text here and the title the detail, the reverse of SaveFile, which records
    // the title as text and drops the filter.
    History.push_back({Kind::Picture, Cp932ToUtf8(filter), Cp932ToUtf8(title)});
    return Next(PictureAnswers);
}

std::optional<std::string> ScriptedDialogs::SaveFile(const AnsiString& title, const AnsiString&,
                                                     const std::string& suggested) {
    History.push_back({Kind::SaveFile, Cp932ToUtf8(title), suggested});
    return Next(SaveAnswers);
}

std::optional<std::string> ScriptedDialogs::OpenFile(const AnsiString& title,
                                                     const AnsiString& filter,
                                                     const std::string& folder) {
    History.push_back({Kind::File, Cp932ToUtf8(filter), Cp932ToUtf8(title) + "\n" + folder});
    return Next(FileAnswers);
}

std::optional<int> ScriptedDialogs::ChooseOne(const AnsiString& prompt,
                                              const std::vector<std::string>& items) {
    std::string listed;
    for (const std::string& item : items) listed += item + "\n";
    History.push_back({Kind::Choice, Cp932ToUtf8(prompt), listed});
    return Next(ChoiceAnswers);
}

void ScriptedDialogs::OpenWithDesktop(const std::string& path, std::function<void(bool)> done) {
    History.push_back({Kind::OpenFile, path, {}});
    // Runs before this call returns, so the caller's state must be ready for it by then.
    if (done) done(OpenSucceeds);
}

std::vector<std::string> ScriptedDialogs::Texts(Kind kind) const {
    std::vector<std::string> texts;
    for (const Shown& s : History) {
        if (s.kind == kind) texts.push_back(s.text);
    }
    return texts;
}

}  // namespace quillon

#pragma once
// The texts shown in message boxes and the application title, in one interface language.
// Whoever shows messages owns a value of this; a language replaces its texts.
#include <array>

#include "platform/AnsiString.h"

namespace quillon {

constexpr int MessageCount = 17;

// The designed message table's entries, numbered as the language file numbers them.
enum class Message : int {
    ChooseSkinFolder = 0,         // the folder dialog's prompt
    TextCaption = 1,              // the text input box: its caption,
    TextPrompt = 2,               // and its prompt
    CannotSaveThere = 3,          // saving into a set of the definitions
    DefinitionsError = 4,         // "setting.txt error", the start of a reader's message
    LineSuffix = 5,               // after a line number
    NoColorChip = 6,              // no colour chip named with "@"
    YouRewroteIt = 7,             // after the reader's or a drawing's error
    ModeRange = 8,                // a part mode beyond the known ones
    PictureUnopenable = 9,        // the file check: a picture that cannot be opened,
    FileUnopenable = 10,          // a file that cannot be opened,
    GoOnChecking = 11,            // the question that ends every report,
    WrongDepth = 12,              // colours other than 8 or 24 bits,
    WrongSize = 13,               // another size than declared,
    StrayThumbs = 14,             // a Thumbs.db,
    DeleteBeforeHandingOut = 15,  // and what to do about it
    LoadFailed = 16,              // the load failed somewhere unforeseen
};

// Texts that came after the designed table; a language file numbers them on from its last
// entry (FirstMoreTextEntry).
enum class MoreText {
    FolderMissing,
    FolderUnreadable,
    DefinitionsUnreadable,
    PictureUnwritable,
    BackdropUnreadable,
    InWindow,
    FollowChanges,
    PictureUnreadable,
    FindingsCount,
    // The name of the Background dialog's picture filter.
    JpegPictures,
    SettingsUnreadable,
    // The inspector.
    SourcePart,
    SourceBackdrop,
    SourceFill,
    SourceText,
    SourceNothing,
    EditPicture,
    CopyLine,
    PointOutside,
    NoPicture,
    // The file check's findings beside the designed ones.
    PictureDamaged,
    PictureUnused,
    PartClipped,
    // The Options item of the check report, and its columns separated by "|".
    CheckReport,
    ReportColumns,
    // The button sheet of a skin without buttons.
    NoButtons,
    // Following changes: a broken line, the skin folder gone, no watch left.
    BrokenLine,
    FolderGone,
    WatchesRanOut,
    // The two sides of a comparison of skins.
    OldSide,
    NewSide,
    // A skin folder that names a file; a settings file without its layout sets; windows or
    // a sheet beyond the pixels of a load.
    FolderNotAFolder,
    LayoutSetsUnreadable,
    WindowsTooLarge,
    SheetTooLarge,
    // Over the empty scene: how to open a skin; %1 stands for the menu path of Open.
    EmptyStart,
    // Comparing the skin shown with an older version of it: the File items, the title of
    // the folder dialog, and what the window's title says is shown (%1: OldSide or NewSide).
    CompareWith,
    ShowOldSide,
    MarkChanges,
    StopComparing,
    CompareFolderTitle,
    SideShown,
    ChangesMarked,
    // The button sheet's headings of the three states, separated by "|".
    SheetColumns,
    // The file check's finding of a window line without place and flags.
    WindowLineShort,
    // The browser page's export: the page not built, a page folder that is a file or cannot
    // be made, a file of the page that cannot be written, a skin larger than a page holds.
    WebPageMissing,
    WebFolderNotAFolder,
    WebFolderUncreatable,
    WebFileUnwritable,
    SkinTooLargeForPage,
    // A drop that is not one skin folder: several things, or something else.
    DropOneFolder,
    DropNotAFolder,
    // The file check's size question: the picture's own size, after the expected one.
    ActualSize,
    // The Background dialog's title.
    BackdropTitle,
    // The settings file could not be written (followed by which file, and why).
    SettingsUnwritable,
    // Two parts of the window's title joined, as the language lists things (%1, %2).
    TitleJoin,
    // The kinds of finding in a word or two each, for the check report and the strip,
    // separated by "|" in the order of Finding::Kind up to the short window line, then the
    // word for a missing file, then the kinds after the short window line.
    FindingKinds,
    // A set of the user's that places no window (%1: the set, %2: the menu path of Save),
    // and where saving can go.
    EmptySet,
    SaveToUserSet,
    // A comparison whose sides do not differ.
    NoDifferences,
    // The export's refusals of its page's folder (-o), its stop, and a skin with more files
    // than a page opens.
    WebFolderNotAnExport,
    WebFolderNotPlain,
    WebFolderNested,
    WebStopped,
    WebTooManyFiles,
    // What becomes of a file the page cannot carry: the export writes nothing, or the file
    // is left out; and the pictures no line names left out of a large skin (%1 of them).
    WebNothingWritten,
    WebFileLeftOut,
    WebUnusedLeftOut,
    // Why a file the skin reads cannot go into the page as it is named.
    PageFileOutside,
    PageFileClash,
    PageFileFoldClash,
    PageFileBackslash,
    PageFileTooDeep,
    // What the page left out of a folder it opened: files the skin does not read (%1 of
    // them), files deeper than %2 folders, files beyond the first %2, and a name it cannot
    // hold (the name follows on the next line).
    UnreadFilesLeftOut,
    DeepFilesLeftOut,
    ManyFilesLeftOut,
    NameUnheld,
    // The archive to hand a skin out: its findings (%1 of them) that stop it, or that the
    // window asks about; the files it leaves out and why it writes nothing; the window's
    // item, its dialog's title, and what it packed (%1 files into the archive %2).
    PackFindings,
    PackAskFindings,
    PackLeftOut,
    PackNameUnfit,
    PackNameClash,
    PackUnreadable,
    PackTooLarge,
    PackNothingRead,
    PackOverSkin,
    PackUnwritable,
    PackItem,
    PackDialogTitle,
    PackDone,
    // The file check's findings of files not to hand out with the skin.
    DesignSourceFound,
    SystemFileFound,
    HiddenFileFound,
    BackupFileFound,
    // The check's finding of a configuration entry it does not know.
    CheckConfigurationEntry,
    // The check's finding of what newer definitions change for the skin.
    DefinitionsChangeSkin,
    // The browser page: one of its scripts not beside it (%1), the control that removes the
    // backdrop, the button that dismisses a message, the names of the scale and language
    // lists and of the scene, a file's size beyond a limit, a font script that cannot be
    // read (%1), a dropped folder the browser does not read (%1: Open), and the scale that
    // fits the scene to the page; a skin's language file that gives no language (%1: its name);
    // a set that places no window (%1), which a settings file opened with %2 may hold.
    PageScriptMissing,
    NoBackdrop,
    DismissMessage,
    ScaleLabel,
    LanguageLabel,
    SceneLabel,
    TooLargeReason,
    FontScriptUnreadable,
    DroppedFolderUnreadable,
    FitScale,
    LanguagesUnusable,
    PageEmptySet,
    // A skin archive: it cannot be read (%1 why), the member it broke at (%1), more members
    // than %1, pictures beyond a load, no folder of the name given, several skins (%1 the
    // folders).
    ArchiveUnreadable,
    ArchiveDamagedAt,
    ArchiveTooManyMembers,
    ArchiveTooLarge,
    ArchiveNoSuchFolder,
    ArchiveSeveralSkins,
    // The file check's finding of an archive's member that is never followed or opened, and
    // its word for the check report.
    MemberUnsafe,
    MemberUnsafeWord,
    // The page's button that opens an archive, its button that downloads the clean archive
    // of the skin shown, and the first line of its list of an archive's skins.
    PageArchiveItem,
    PageDownloadPack,
    PageChooseSkin,
    // The File items that open a skin archive and compare with one, the name of the archive
    // dialog's filter, and the prompt of the choice among the skins of one archive.
    OpenArchive,
    CompareArchive,
    ArchiveFilterName,
    ChooseSkinInArchive,
    // The exported page's description ("%1" the skin's name and caption), and the page's
    // button that copies the address of what it shows.
    WebDescription,
    PageCopyLink,
    // The page's item that follows a folder, what it says where the browser cannot keep
    // one, its button that follows the remembered folder (%1) again, and a folder it may no
    // longer read (%1), which that button (%2) asks leave for again.
    PageFollowItem,
    PageFollowUnsupported,
    PageFollowAgain,
    PageFollowNoLeave,
    // Why the picture under the pointer cannot be edited when the skin is read from an archive.
    EditPictureInArchive,
    Count
};
constexpr int MoreTextCount = static_cast<int>(MoreText::Count);
constexpr int FirstMoreTextEntry = 51;

struct Messages {
    std::array<AnsiString, MessageCount> MessageTable;
    std::array<AnsiString, MoreTextCount> MoreTexts;
    // The title of message boxes and of the task bar entry.
    AnsiString ApplicationTitle;

    const AnsiString& operator[](int i) const { return MessageTable[static_cast<std::size_t>(i)]; }
    const AnsiString& operator[](Message m) const { return (*this)[static_cast<int>(m)]; }
    const AnsiString& operator[](MoreText t) const {
        return MoreTexts[static_cast<std::size_t>(t)];
    }

    // The designed texts, and the title "Quillon".
    static Messages Designed();
};

// The message for a part whose mode no compositor can draw.
AnsiString UnknownModeMessage(const Messages& messages);

// A text of the table with its first "%1" and "%2" replaced by first and second (neither
// byte is ever the second byte of a CP932 character, so the text's own bytes stay whole).
AnsiString FillPlaceholders(AnsiString text, const std::string& first,
                            const std::string& second = {});

// Texts that no language replaces.
inline constexpr const char* NoSettingCaption = "Quillon NotFound Setting.txt!";

}  // namespace quillon

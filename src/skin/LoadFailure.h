#pragma once
// Why a picture of a skin could not be loaded, for the file check to tell the author.
namespace quillon {

enum class LoadFailure {
    Missing,         // no file of that name
    NotRegularFile,  // a folder, FIFO, socket or device
    CannotRead,      // permissions, an I/O error
    TooLarge,        // file or picture over the size limits of any picture
    OverBudget,      // the pictures of the load so far leave no room for it
    TooCostly,       // far more work to decode than a file of its size can justify
    Damaged,         // not a picture that can be decoded
    NameUnreachable  // the declared name cannot name a file (a NUL byte, too long)
};

// A short English text: "missing", "not a regular file", ...
const char* LoadFailureText(LoadFailure reason);

}  // namespace quillon

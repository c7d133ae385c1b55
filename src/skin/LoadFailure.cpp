/*
 * Maps each load failure reason to a fixed English phrase. The results are string literals, so a
 * caller may keep the pointer and must not free it.
 */
#include "skin/LoadFailure.h"

namespace quillon {

const char* LoadFailureText(LoadFailure reason) {
    switch (reason) {
        case LoadFailure::Missing:
            return "missing";
        case LoadFailure::NotRegularFile:
            return "not a regular file";
        case LoadFailure::CannotRead:
            return "cannot be read";
        case LoadFailure::TooLarge:
            return "too large";
        case LoadFailure::OverBudget:
            return "over the load's picture budget";
        case LoadFailure::TooCostly:
            return "too costly to decode";
        case LoadFailure::Damaged:
            return "damaged";
        case LoadFailure::NameUnreachable:
            return "name cannot be reached";
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // about a reason that lacks a case.
    return "damaged";
}

}  // namespace quillon

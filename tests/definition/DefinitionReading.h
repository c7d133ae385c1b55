#pragma once
// A definition text read into a fresh model, as the tests of the reader use it.
#include <string_view>
#include <vector>

#include "definition/DefinitionReader.h"
#include "definition/Messages.h"
#include "platform/LineList.h"

namespace quillon::test {

struct DefinitionReading {
    SkinModel Model;
    std::vector<ShowMenuEntry> Menu;
    DefinitionReadResult Result;
    explicit DefinitionReading(std::string_view text) {
        Result = ReadDefinitionLines(SplitLines(text), Model, Menu);
    }
};

}  // namespace quillon::test

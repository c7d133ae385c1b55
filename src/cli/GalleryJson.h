#pragma once
// The little JSON a site keeps of itself (index.json, the inputs' record), read back by the
// next run and by --gallery-merge.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::gallery {

struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind What = Kind::Null;
    bool Flag = false;
    double Number = 0;
    std::string Text;
    std::vector<Json> Items;
    std::map<std::string, Json> Fields;

    // A field, or null when there is none or this is no object.
    const Json& operator[](const std::string& name) const;
    std::string Str() const { return What == Kind::String ? Text : std::string(); }
    std::int64_t Int() const {
        return What == Kind::Number ? static_cast<std::int64_t>(Number) : 0;
    }
    bool True() const { return What == Kind::Bool && Flag; }
};

// The value the text holds, or nothing when it is no JSON (or nested beyond reason).
std::optional<Json> ParseJson(std::string_view text);

}  // namespace quillon::gallery

/*
 * Turns JSON text into a tree of Json values by recursive descent. ParseJson starts a Reader at
 * the first character; Value chooses the kind from the character it stands on, and Array and
 * Object call Value again for what they hold. The methods share one position that only moves
 * forward, and a false from any of them goes straight up until ParseJson returns nothing, so a
 * half-filled tree never gets out.
 */
#include "cli/GalleryJson.h"

#include <cstdlib>

namespace quillon::gallery {

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool Value(Json& out, int depth) {
        // The outermost value has depth 0, so a value inside 64 brackets is still read and one
        // inside 65 is refused. The limit keeps hostile or broken text from using up the stack.
        if (depth > 64) return false;
        Space();
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        if (c == '{') return Object(out, depth);
        if (c == '[') return Array(out, depth);
        if (c == '"') {
            out.What = Json::Kind::String;
            return String(out.Text);
        }
        if (Word("true") || Word("false")) {
            out.What = Json::Kind::Bool;
            // c was taken before Word moved the position, so it still holds the first letter of
            // the word.
            out.Flag = c == 't';
            return true;
        }
        // Nothing is set: a new Json is null already, which is why out has to be a fresh one.
        if (Word("null")) return true;
        return Number(out);
    }

    bool AtEnd() {
        Space();
        return at_ == text_.size();
    }

private:
    void Space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    // Moves past the word only when all of it is there, so after a false the next choice can be
    // tried at the same place.
    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    bool Number(Json& out) {
        const std::size_t from = at_;
        while (at_ < text_.size() &&
               std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos)
            ++at_;
        if (from == at_) return false;
        // strtod needs a terminated string, which a view into the text doesn't give.
        const std::string digits(text_.substr(from, at_ - from));
        char* end = nullptr;
        out.Number = std::strtod(digits.c_str(), &end);
        out.What = Json::Kind::Number;
        // The loop above takes characters in any order, so strtod has to use all of them: "1-2" is
        // collected whole, strtod stops after the 1, and the value is refused.
        return end == digits.c_str() + digits.size();
    }
    bool Hex4(unsigned& code) {
        if (at_ + 4 > text_.size()) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[at_++];
            code <<= 4;
            if (h >= '0' && h <= '9')
                code |= h - '0';
            else if (h >= 'a' && h <= 'f')
                code |= h - 'a' + 10;
            else if (h >= 'A' && h <= 'F')
                code |= h - 'A' + 10;
            else
                return false;
        }
        return true;
    }
    bool String(std::string& out) {
        ++at_;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char e = text_[at_++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    unsigned code = 0;
                    if (!Hex4(code)) return false;
                    if (code >= 0xD800 && code < 0xDC00 && Word("\\u")) {
                        unsigned low = 0;
                        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(out, code);
                    break;
                }
                // The quote, the backslash and the slash stand for themselves.
                default:
                    out += e;
            }
        }
        return false;
    }
    // The first byte tells the length and each later one carries six bits: 0xE9 becomes C3 A9, and
    // 0x20AC becomes E2 82 AC.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 63));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 63));
            out += static_cast<char>(0x80 | (code & 63));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 63));
            out += static_cast<char>(0x80 | (code >> 6 & 63));
            out += static_cast<char>(0x80 | (code & 63));
        }
    }
    bool Array(Json& out, int depth) {
        out.What = Json::Kind::Array;
        ++at_;
        Space();
        // Only an empty array may close here; after a comma a value must follow, so "[1,]" fails.
        if (Word("]")) return true;
        for (;;) {
            out.Items.emplace_back();
            if (!Value(out.Items.back(), depth + 1)) return false;
            Space();
            if (Word("]")) return true;
            if (!Word(",")) return false;
        }
    }
    bool Object(Json& out, int depth) {
        out.What = Json::Kind::Object;
        ++at_;
        Space();
        if (Word("}")) return true;
        for (;;) {
            Space();
            std::string name;
            if (at_ >= text_.size() || text_[at_] != '"' || !String(name)) return false;
            Space();
            if (!Word(":")) return false;
            if (!Value(out.Fields[name], depth + 1)) return false;
            Space();
            if (Word("}")) return true;
            if (!Word(",")) return false;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

const Json& Json::operator[](const std::string& name) const {
    // One shared null for every miss, so lookups can be chained through absent fields without a
    // check at each step.
    static const Json none;
    const auto it = Fields.find(name);
    return it == Fields.end() ? none : it->second;
}

std::optional<Json> ParseJson(std::string_view text) {
    Reader reader(text);
    Json out;
    // AtEnd refuses text that goes on after a complete value, such as "{} x".
    if (!reader.Value(out, 0) || !reader.AtEnd()) return std::nullopt;
    return out;
}

}  // namespace quillon::gallery

#pragma once
// SHA-256, for the addresses of a site's skins: a skin is named by what it reads.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

class Sha256 {
public:
    Sha256();
    void Add(std::string_view bytes);
    // A length first, so that two fields never read as one.
    void AddField(std::string_view bytes);
    // The digest in lowercase hex; the object is spent.
    std::string Hex();

private:
    void Block(const unsigned char* block);
    std::array<std::uint32_t, 8> state_;
    std::array<unsigned char, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace quillon

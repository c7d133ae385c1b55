#include "platform/DeflateJoin.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace quillon {

namespace {

// The stream's bits, lowest first, as deflate packs them. Reading past the end gives zero
// bits and counts as an overrun, which the walk checks, so garbage cannot make it loop on.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // count is at most 32.
    std::uint32_t Peek(int count) {
        if (have_ < 32) Refill();
        return static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << count) - 1));
    }
    void Skip(int count) {
        buffer_ >>= count;
        have_ -= count;
        used_ += static_cast<std::uint64_t>(count);
    }
    std::uint32_t Take(int count) {
        const std::uint32_t bits = Peek(count);
        Skip(count);
        return bits;
    }
    // Moves to a byte boundary this many whole bytes on from the next one.
    void SkipBytes(std::size_t bytes) {
        used_ = (used_ + 7) / 8 * 8 + std::uint64_t{8} * bytes;
        next_ = static_cast<std::size_t>(std::min<std::uint64_t>(used_ / 8, size_));
        buffer_ = 0;
        have_ = 0;
    }
    std::uint64_t Used() const { return used_; }
    bool Overrun() const { return used_ > std::uint64_t{8} * size_; }

private:
    // At least 56 bits in the buffer.
    void Refill() {
        if (next_ + 8 <= size_) {
            std::uint64_t word;
            std::memcpy(&word, data_ + next_, 8);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
            buffer_ |= word << have_;
            next_ += static_cast<std::size_t>((63 - have_) / 8);
            have_ |= 56;
            return;
        }
        while (have_ <= 56) {
            const std::uint64_t byte = next_ < size_ ? data_[next_] : 0;
            buffer_ |= byte << have_;
            have_ += 8;
            ++next_;
        }
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
    std::uint64_t buffer_ = 0;
    int have_ = 0;
    std::uint64_t used_ = 0;
};

constexpr int MaxCodeBits = 15;
constexpr int TableBits = 10;

// A canonical Huffman code. A code of up to TableBits bits is found at once in a table
// indexed by the next TableBits bits of the stream: each entry the symbol and the code's
// length (symbol * 16 + length), 0 where no such code begins. The rare longer codes are read
// a bit at a time, from the count of codes of each length and the symbols in code order.
struct HuffmanCode {
    std::array<std::uint16_t, std::size_t{1} << TableBits> Table{};
    std::array<std::uint16_t, MaxCodeBits + 1> Counts{};
    std::array<std::uint16_t, 320> Symbols{};
};

bool BuildCode(HuffmanCode& code, const std::uint8_t* lengths, int count) {
    code.Counts.fill(0);
    for (int i = 0; i < count; ++i) ++code.Counts[lengths[i]];
    code.Counts[0] = 0;
    std::array<int, MaxCodeBits + 2> place{};
    for (int bits = 1; bits <= MaxCodeBits; ++bits)
        place[bits + 1] = place[bits] + code.Counts[bits];
    std::array<std::uint32_t, MaxCodeBits + 1> next{};
    std::uint32_t first = 0;
    for (int bits = 1; bits <= MaxCodeBits; ++bits) {
        first = (first + code.Counts[bits - 1]) << 1;
        next[bits] = first;
    }
    code.Table.fill(0);
    for (int symbol = 0; symbol < count; ++symbol) {
        const int bits = lengths[symbol];
        if (bits == 0) continue;
        code.Symbols[static_cast<std::size_t>(place[bits]++)] = static_cast<std::uint16_t>(symbol);
        const std::uint32_t value = next[bits]++;
        if (value >= (std::uint32_t{1} << bits)) return false;  // more codes than fit
        if (bits > TableBits) continue;
        // The stream holds a code's bits highest first.
        std::uint32_t reversed = 0;
        for (int b = 0; b < bits; ++b) reversed |= ((value >> b) & 1) << (bits - 1 - b);
        for (std::size_t at = reversed; at < code.Table.size(); at += std::size_t{1} << bits)
            code.Table[at] = static_cast<std::uint16_t>(symbol * 16 + bits);
    }
    return true;
}

// A code longer than the table's, read a bit at a time; -1 where the bits begin no code.
int DecodeLong(BitReader& in, const HuffmanCode& code) {
    int value = 0, first = 0, index = 0;
    for (int bits = 1; bits <= MaxCodeBits; ++bits) {
        value |= static_cast<int>(in.Take(1));
        const int count = code.Counts[bits];
        if (value - count < first)
            return code.Symbols[static_cast<std::size_t>(index + value - first)];
        index += count;
        first = (first + count) << 1;
        value <<= 1;
    }
    return -1;
}

// The next symbol, or -1 where the bits begin no code.
int Decode(BitReader& in, const HuffmanCode& code) {
    const std::uint16_t entry = code.Table[in.Peek(TableBits)];
    if (entry == 0) return DecodeLong(in, code);
    in.Skip(entry & 15);
    return entry >> 4;
}

constexpr std::array<std::uint8_t, 29> LengthExtraBits = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DistanceCodes = 30;

// Passes over a block's symbols up to its end; the matches' lengths and distances are
// skipped, not worked out.
bool SkipSymbols(BitReader& in, const HuffmanCode& literals, const HuffmanCode& distances) {
    for (;;) {
        if (in.Overrun()) return false;
        int symbol = Decode(in, literals);
        if (symbol < 0) return false;
        if (symbol < 256) continue;
        if (symbol == 256) return true;
        symbol -= 257;
        if (symbol >= static_cast<int>(LengthExtraBits.size())) return false;
        in.Skip(LengthExtraBits[static_cast<std::size_t>(symbol)]);
        const int distance = Decode(in, distances);
        if (distance < 0 || distance >= DistanceCodes) return false;
        if (distance >= 4) in.Skip(distance / 2 - 1);
    }
}

bool SkipFixed(BitReader& in) {
    static const auto codes = [] {
        std::array<std::uint8_t, 288 + 32> lengths{};
        std::fill(lengths.begin(), lengths.begin() + 144, 8);
        std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
        std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
        std::fill(lengths.begin() + 280, lengths.begin() + 288, 8);
        std::fill(lengths.begin() + 288, lengths.end(), 5);
        std::array<HuffmanCode, 2> built;
        BuildCode(built[0], lengths.data(), 288);
        BuildCode(built[1], lengths.data() + 288, 32);
        return built;
    }();
    return SkipSymbols(in, codes[0], codes[1]);
}

// The code lengths of a dynamic block, themselves coded; false where they cannot be.
bool ReadCodeLengths(BitReader& in, std::uint8_t* lengths, int count) {
    static constexpr std::array<std::uint8_t, 19> order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};
    const int stated = static_cast<int>(in.Take(4)) + 4;
    std::array<std::uint8_t, 19> lengthBits{};
    for (int i = 0; i < stated; ++i)
        lengthBits[order[static_cast<std::size_t>(i)]] = static_cast<std::uint8_t>(in.Take(3));
    HuffmanCode code;
    if (!BuildCode(code, lengthBits.data(), 19)) return false;
    for (int i = 0; i < count;) {
        const int symbol = Decode(in, code);
        if (symbol < 0 || in.Overrun()) return false;
        if (symbol < 16) {
            lengths[i++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        if (symbol == 16 && i == 0) return false;
        const std::uint8_t value = symbol == 16 ? lengths[i - 1] : 0;
        const int repeat = symbol == 16   ? 3 + static_cast<int>(in.Take(2))
                           : symbol == 17 ? 3 + static_cast<int>(in.Take(3))
                                          : 11 + static_cast<int>(in.Take(7));
        if (i + repeat > count) return false;
        std::fill(lengths + i, lengths + i + repeat, value);
        i += repeat;
    }
    return true;
}

bool SkipDynamic(BitReader& in) {
    const int literalCount = static_cast<int>(in.Take(5)) + 257;
    const int distanceCount = static_cast<int>(in.Take(5)) + 1;
    if (literalCount > 286 || distanceCount > DistanceCodes) return false;
    std::array<std::uint8_t, 286 + DistanceCodes> lengths{};
    if (!ReadCodeLengths(in, lengths.data(), literalCount + distanceCount)) return false;
    if (lengths[256] == 0) return false;  // a block must be able to end
    HuffmanCode literals, distances;
    return BuildCode(literals, lengths.data(), literalCount) &&
           BuildCode(distances, lengths.data() + literalCount, distanceCount) &&
           SkipSymbols(in, literals, distances);
}

bool SkipStored(BitReader& in) {
    in.SkipBytes(0);
    const std::uint32_t length = in.Take(16);
    const std::uint32_t check = in.Take(16);
    if ((length ^ check) != 0xFFFF) return false;
    in.SkipBytes(length);
    return true;
}

// Where the final block's header lies and where the stream ends, in bits.
bool FindFinalBlock(const std::vector<std::uint8_t>& stream, std::uint64_t& header,
                    std::uint64_t& end) {
    BitReader in(stream.data(), stream.size());
    for (;;) {
        const std::uint64_t at = in.Used();
        const bool last = in.Take(1) != 0;
        const std::uint32_t type = in.Take(2);
        const bool read = type == 0   ? SkipStored(in)
                          : type == 1 ? SkipFixed(in)
                          : type == 2 ? SkipDynamic(in)
                                      : false;
        if (!read || in.Overrun()) return false;
        if (last) {
            header = at;
            end = in.Used();
            return true;
        }
    }
}

}  // namespace

bool OpenDeflateEnd(std::vector<std::uint8_t>& stream) {
    std::uint64_t header = 0, end = 0;
    if (!FindFinalBlock(stream, header, end) || (end + 7) / 8 != stream.size()) return false;
    stream[header / 8] &= static_cast<std::uint8_t>(~(1u << (header % 8)));
    // The bits after the end are padding; cleared, they begin the stored block: not final,
    // type 0, then up to the byte boundary.
    if (end % 8 != 0) stream.back() &= static_cast<std::uint8_t>((1u << (end % 8)) - 1);
    const std::uint64_t room = std::uint64_t{8} * stream.size() - end;
    if (room < 3) stream.push_back(0);
    // Its length, 0, and that length's complement.
    stream.insert(stream.end(), {0x00, 0x00, 0xFF, 0xFF});
    return true;
}

}  // namespace quillon

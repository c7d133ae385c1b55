// Deflate streams made apart and joined: the joined stream inflates to the data one after
// the other, whatever kinds of block the first stream ends with.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "platform/DeflateJoin.h"

namespace quillon {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Data that deflates as the case wants: long runs, noise that no code shortens, or both.
Bytes MakeData(int kind, std::size_t size, std::uint32_t seed) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const std::uint8_t run = static_cast<std::uint8_t>(i / 700);
        const std::uint8_t noise = static_cast<std::uint8_t>(seed >> 24);
        data[i] = kind == 0 ? run : kind == 1 ? noise : (i / 3000) % 2 ? noise : run;
    }
    return data;
}

Bytes ZlibRaw(const Bytes& data, int level, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    Bytes out(deflateBound(&z, data.size()));
    z.next_in = const_cast<Bytes::value_type*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes LibdeflateRaw(const Bytes& data, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_deflate_compress_bound(c, data.size()));
    out.resize(libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

Bytes InflateRaw(const Bytes& stream, std::size_t size) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    Bytes out(size + 16);
    z.next_in = const_cast<Bytes::value_type*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    // The whole joined stream is used, none left over.
    EXPECT_EQ(z.avail_in, 0u);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

TEST(DeflateJoin, JoinedStreamsInflateToTheirDataInTurn) {
    struct Case {
        const char* Name;
        int Kind;
        std::size_t Size;
        int Maker;  // 0: libdeflate level 1, 1: zlib's stored, 2: zlib's fixed, 3: zlib's own
    };
    const Case cases[] = {
        {"runs, libdeflate", 0, 300000, 0},
        {"noise, libdeflate", 1, 100000, 0},
        {"mixed, libdeflate", 2, 400000, 0},
        {"stored blocks", 2, 150000, 1},
        {"fixed codes", 2, 90000, 2},
        {"dynamic codes", 2, 200000, 3},
        {"one byte", 0, 1, 0},
        {"one byte, fixed", 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Bytes first = MakeData(c.Kind, c.Size, 7), second = MakeData(2, 50000, 11);
        Bytes joined = c.Maker == 0   ? LibdeflateRaw(first, 1)
                       : c.Maker == 1 ? ZlibRaw(first, 0, Z_DEFAULT_STRATEGY)
                       : c.Maker == 2 ? ZlibRaw(first, 6, Z_FIXED)
                                      : ZlibRaw(first, 6, Z_DEFAULT_STRATEGY);
        ASSERT_TRUE(OpenDeflateEnd(joined));
        const Bytes tail = LibdeflateRaw(second, 1);
        joined.insert(joined.end(), tail.begin(), tail.end());
        Bytes expected = first;
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(InflateRaw(joined, expected.size()), expected);
    }
}

TEST(DeflateJoin, StreamsEndingAnywhereInTheirLastByteJoin) {
    // Short streams of fixed codes end at every bit of their last byte: the stored block
    // that follows fits in what is left of it, or takes a byte more.
    bool grewByFour = false, grewByFive = false;
    for (std::size_t size = 1; size <= 48; ++size) {
        SCOPED_TRACE(size);
        const Bytes first = MakeData(1, size, static_cast<std::uint32_t>(size)),
                    second = MakeData(0, 1000, 5);
        Bytes joined = ZlibRaw(first, 6, Z_FIXED);
        const std::size_t before = joined.size();
        ASSERT_TRUE(OpenDeflateEnd(joined));
        grewByFour |= joined.size() == before + 4;
        grewByFive |= joined.size() == before + 5;
        const Bytes tail = ZlibRaw(second, 6, Z_FIXED);
        joined.insert(joined.end(), tail.begin(), tail.end());
        Bytes expected = first;
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(InflateRaw(joined, expected.size()), expected);
    }
    EXPECT_TRUE(grewByFour);
    EXPECT_TRUE(grewByFive);
}

TEST(DeflateJoin, WhatIsNoWholeStreamIsLeftAsItIs) {
    const Bytes whole = LibdeflateRaw(MakeData(2, 100000, 3), 1);
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    Bytes longer = whole;
    longer.push_back(0);
    // Block type 3 does not exist.
    const Bytes badType = {0x07, 0x00};
    for (const Bytes& bytes : {cut, longer, badType, Bytes{}}) {
        Bytes tried = bytes;
        EXPECT_FALSE(OpenDeflateEnd(tried));
        EXPECT_EQ(tried, bytes);
    }
}

}  // namespace
}  // namespace quillon

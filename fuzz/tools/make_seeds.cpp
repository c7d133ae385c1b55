// Writes the seed corpora of the fuzz targets: small valid inputs of every kind the
// readers know, so that the fuzzer starts from the interesting parts of each format.
//   make_seeds <corpus folder> <data folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "BmpBuilder.h"
#include "JpegBuilder.h"

using namespace quillon::test;
namespace fs = std::filesystem;

namespace {

// Set once by main before any seed function runs. Write puts each seed under it, so an earlier
// call would write relative to the current folder.
fs::path corpus;

// Each target has its own folder under the corpus, made on first use. A seed of the same name is
// replaced and other files there stay. Binary mode keeps line ends and NUL bytes as the seed
// spells them.
void Write(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(corpus / target);
    std::ofstream out(corpus / target / name, std::ios::binary);
    out << bytes;
}

// The bytes come back unchanged, line ends included; a file that cannot be opened gives an empty
// string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pixels are numbered row by row, and the number times mul, modulo modulo, is the value, so it
// stays below modulo and can index a palette of that size. Grid(5, 3, 16, 3) starts with 0 3 6 9
// 12, then 15 2 5 8 11.
std::vector<std::vector<std::uint32_t>> Grid(int w, int h, std::uint32_t modulo,
                                             std::uint32_t mul) {
    std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) rows[y].push_back(((x + y * w) * mul) % modulo);
    }
    return rows;
}

void BmpSeeds() {
    const std::vector<std::uint32_t> palette16 = {
        0x000000, 0xFF00FF, 0xFFFFFF, 0x123456, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080,
        0x400000, 0x004000, 0x000040, 0x404040, 0xC0C0C0, 0x00FFFF, 0xFFFF00, 0x7F7F7F};
    for (int bpp : {1, 4, 8}) {
        BmpDescription s;
        s.Width = 5;
        s.Height = 3;
        s.BitsPerPixel = static_cast<std::uint16_t>(bpp);
        // Palette and modulo shrink together: one bit can index only two colours, while the 4-bit
        // and 8-bit seeds both use all sixteen.
        s.Palette.assign(palette16.begin(), palette16.begin() + (bpp == 1 ? 2 : 16));
        s.Pixels = PackRows(bpp, Grid(5, 3, bpp == 1 ? 2 : 16, 3));
        Write("bmp", "indexed" + std::to_string(bpp) + ".bmp", BuildBmp(s));
    }
    {
        BmpDescription s;  // core header, 3-byte palette entries
        s.HeaderSize = 12;
        s.Width = 4;
        s.Height = 2;
        s.BitsPerPixel = 8;
        s.Palette = {0xFF0000, 0x00FF00, 0x0000FF};
        // With three palette entries the indices are taken modulo 3: 0 1 2 0, then 1 2 0 1.
        s.Pixels = PackRows(8, Grid(4, 2, 3, 1));
        Write("bmp", "core8.bmp", BuildBmp(s));
    }
    for (int bpp : {16, 24, 32}) {
        BmpDescription s;
        s.Width = 3;
        s.Height = -2;  // top-down
        s.BitsPerPixel = static_cast<std::uint16_t>(bpp);
        // Modulo 0x10000 keeps a 16-bit pixel within two bytes; modulo 0x1000000 leaves the top
        // byte of a 32-bit pixel zero. Pixel 1 is thus 0x4567 or 0x234567.
        s.Pixels = PackRows(bpp, Grid(3, 2, bpp == 16 ? 0x10000 : 0x1000000, 0x1234567), true);
        Write("bmp", "rgb" + std::to_string(bpp) + ".bmp", BuildBmp(s));
    }
    {
        BmpDescription s;
        s.Width = 2;
        s.Height = 2;
        s.BitsPerPixel = 16;
        s.Compression = BiBitfields;
        s.Masks = {{0xF800, 0x07E0, 0x001F}};
        // The first three pixels are the masks themselves, so full red, green and blue; 0xFFFF
        // fills all three and is white.
        s.Pixels = PackRows(16, {{0xF800, 0x07E0}, {0x001F, 0xFFFF}});
        Write("bmp", "bitfields565.bmp", BuildBmp(s));
        // The description is reused with its size and compression kept. A header of 108 bytes is
        // the V4 one, and each mask is now ten bits wide.
        s.HeaderSize = 108;
        s.BitsPerPixel = 32;
        s.Masks = {{0x3FF00000, 0x000FFC00, 0x000003FF}};
        s.Pixels = PackRows(32, {{0x3FF00000, 0x000FFC00}, {0x000003FF, 0}});
        Write("bmp", "bitfields1010102-v4.bmp", BuildBmp(s));
    }
    {
        BmpDescription s;
        s.Width = 6;
        s.Height = 3;
        s.BitsPerPixel = 8;
        // In RLE8 the pair 3, 1 is three pixels of index 1. A leading 0 escapes: 0, 3 announces
        // the literal indices 2, 3, 1, padded with a zero byte to an even length; 0, 0 ends the
        // row; 0, 2, 2, 1 moves on by two columns and one row.
        s.Compression = BiRle8;
        s.Palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
        // A run, a literal string, a skip, end of line, end of bitmap.
        s.Pixels = {3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 2, 1, 2, 2, 0, 0, 6, 3, 0, 1};
        Write("bmp", "rle8.bmp", BuildBmp(s));
        s.BitsPerPixel = 4;
        s.Compression = BiRle4;
        // RLE4 counts pixels, not bytes: 4, 0x12 alternates the two nibbles into 1 2 1 2, and the
        // literal of four pixels takes two bytes, which need no padding.
        s.Pixels = {4, 0x12, 0, 4, 0x31, 0x23, 0, 0, 0, 2, 1, 1, 3, 0x30, 0, 1};
        Write("bmp", "rle4.bmp", BuildBmp(s));
    }
}

void JpegSeeds() {
    JpegDescription s;
    s.Width = 16;
    s.Height = 8;
    s.Quality = 50;
    // The factors keep samples within a byte: x * 16 reaches 240 at x = 15, and y * 32 reaches 224
    // at y = 7.
    s.Sample = [](int x, int y) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x * 16),
                                         static_cast<std::uint8_t>(y * 32), 128};
    };
    Write("jpeg", "baseline.jpg", EncodeJpeg(s));
    JpegDescription p = s;
    p.Progressive = true;
    Write("jpeg", "progressive.jpg", EncodeJpeg(p));
    // Grey needs one sample per pixel, so Sample changes along with Input. At 9 by 7 the picture
    // does not fill whole 8 by 8 blocks.
    JpegDescription g = s;
    g.Input = JCS_GRAYSCALE;
    g.Width = 9;
    g.Height = 7;
    g.Sample = [](int x, int y) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x * y)};
    };
    Write("jpeg", "grey.jpg", EncodeJpeg(g));
    JpegDescription k = s;
    k.Input = JCS_CMYK;
    k.Width = 8;
    k.Sample = [](int x, int y) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x * 30), 200,
                                         static_cast<std::uint8_t>(y * 30), 255};
    };
    Write("jpeg", "cmyk.jpg", EncodeJpeg(k));
    // Builds on the CMYK description, keeping its four samples per pixel and its width of 8.
    k.Stored = JCS_YCCK;
    k.Progressive = true;
    Write("jpeg", "ycck-progressive.jpg", EncodeJpeg(k));
}

void TextSeeds(const fs::path& data) {
    Write("definition", "sample-setting.txt", ReadAll(data / "setting.txt"));
    Write("definition", "small.txt",
          "//caption\r\n-%skin%\r\nchip,32,8\r\nframe,10,10\r\nbtn.jpg,4,2\r\n@chip\r\n"
          ".Main=40,30,2,3,3\r\n.-----\r\n.>>>>>\r\n.Other=10,10\r\n.|||||\r\n*Main\r\n"
          "frame,0,0,0,btn.jpg,BUFFEREXPORT,0,0,\r\nNONFILE,1,1,5,3,0,9,9,\r\n"
          "NONFILE,1,1,8,2,1,9,9,\r\nNONFILE,0,0,9,4,2,$10,2*3,\r\nframe,0,0,1,-1,NONFILE,0,0,\r\n"
          "btn.jpg,2,2,3,frame,frame,0,0,\r\nSTRING,1,2,9,MS Gothic,Hi,$FF00FF,\r\n"
          "STRING2,1,2,9,,Yo,3,1,\r\n*Other\r\nframe,10-3,4/2,4,NONFILE,NONFILE,0,0,\r\n");
    // Starts with a UTF-8 byte order mark and ends lines with a bare LF, where small.txt uses
    // CRLF.
    Write(
        "definition", "utf8.txt",
        "\xEF\xBB\xBF-%execdir%\xE7\x94\xBB\xE5\x83\x8F\n\xE3\x83\x81\xE3\x83\x83\xE3\x83\x97,1,1\n"
        "@\xE3\x83\x81\xE3\x83\x83\xE3\x83\x97\n.\xE7\xAA\x93=8,8,0,0,1\n*\xE7\xAA\x93\n"
        "\xE3\x83\x81\xE3\x83\x83\xE3\x83\x97,0,0,0,NONFILE,NONFILE,0,0,\n");
    // Two versions of a definition file, split at a NUL: a part moved, a file added.
    const std::string sample = ReadAll(data / "setting.txt");
    std::string changed = sample;
    // setting.txt must hold this exact text of 16 characters: without it find gives npos and
    // replace throws std::out_of_range. The line itself is put back, with the new one after it.
    changed.replace(changed.find("colorchip, 32, 8"), 16, "colorchip, 32, 8\nadded, 4, 4");
    Write("diff", "sample-two-versions.txt", sample + std::string(1, '\0') + changed);
    // Starting from a std::string lets + append the NUL as a character; inside a plain literal it
    // would end the text there.
    Write("diff", "small-two-versions.txt",
          std::string("-%skin%\nchip,32,8\n@chip\n.A=10,10,0,0,1\n*A\nchip,0,0,0,NONFILE,"
                      "NONFILE,0,0,\n") +
              '\0' +
              "-%skin%\nchip,32,8\nx,2,2\n@chip\n.A=10,10,1,0,1\n.B=4,4\n*A\nx,1,1,0,NONFILE,"
              "NONFILE,0,0,\n");
    Write("expression", "sum.txt", "2+3*4-$10/2");
    // The product, 4294967294, does not fit a signed 32-bit integer.
    Write("expression", "hex.txt", "0x7FFFFFFF*2");
    Write("expression", "div.txt", "0-2147483647-1/0-1");
    // The literal is split because a hex escape takes every hex digit after it: joined, \x40 would
    // swallow the "a".
    Write("expression", "comment.txt",
          " \x81\x40"
          "a b\t// note");
    // Section names go past the single digits and change case, and the values mix decimal,
    // negative, $ and x forms.
    Write("layoutsets", "sets.ini",
          "[Main]\r\nLeft=10\r\n[Set1]\r\nChat=10,20,1\r\nMap=-12,0,0 // note\r\n"
          "[Set9]\r\nChat=$10,x20,0\r\n[Set10]\r\nChat=1,2,1\r\n[set3]\r\nA=1,2,3\r\n");
    // One entry has two values instead of three, and one section header lacks its closing bracket.
    Write("layoutsets", "broken.ini", "[Set2]\r\nA=1,2\r\n[Set3\r\nB=1,1,1\r\n");
    std::string language = "#English\n";
    for (int i = 0; i < 51; ++i) language += "text " + std::to_string(i) + "\n";
    language += "#Deutsch\n\nTitel\nDatei\n";
    Write("language", "two.txt", language);
    // A line before any heading, a heading without a name, and the same heading twice.
    Write("language", "before-first.txt", "orphan\n#\n#Same\nx\n#Same\ny\n");
    // The target draws its numbers from the end of the input and its values to write from the
    // front; what remains between is the settings text. The last section's name is a double-byte
    // character whose second byte is the code of "]".
    Write("profile", "main.ini",
          "[Main]\r\nLeft=10\r\nTop = 20 \r\nZoom=\"4\"\r\nOpenDir1=/home/u\r\n; note\r\n"
          "[main]\r\nzoom=2\r\n[Set1]\r\nChat=10,20,1\r\n[\x83\x5D]\r\n\x83\x5D=1\r\n");
    Write("profile", "odd.ini", "[Unclosed\nkey\n=value\n[]\n=\n\r\r\n[a]]\nk=v=w\n");
}

void CompositorSeeds() {
    // The target reads its model from these bytes; a few spread-out patterns give it
    // windows, parts and pictures to start from.
    for (int seed = 1; seed <= 6; ++seed) {
        std::string bytes;
        // Fixed starting states make each run write the same bytes. Unsigned arithmetic wraps at
        // 32 bits, which the generator relies on.
        std::uint32_t state = 0x9E3779B9u * static_cast<std::uint32_t>(seed);
        for (int i = 0; i < 400; ++i) {
            state = state * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat after very few
            // steps; the lowest one merely alternates.
            bytes.push_back(static_cast<char>(state >> 24));
        }
        Write("compositor", "model" + std::to_string(seed), bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_seeds <corpus folder> <data folder>\n";
        return 2;
    }
    // Must come before the seed functions, since Write reads it.
    corpus = argv[1];
    BmpSeeds();
    JpegSeeds();
    TextSeeds(argv[2]);
    CompositorSeeds();
    return 0;
}

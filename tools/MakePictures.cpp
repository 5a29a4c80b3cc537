// Writes the seven small pictures that the index pages show (GIF89a, drawn here as pixel
// art) into the directory given as the only argument.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Colour {
    char Key; // the character that stands for it in the drawings; '.' is transparent
    uint8_t Red, Green, Blue;
};

// A colour's position here is its pixel value in the GIF. '.' must stay first, because index 0 is
// the one declared transparent, and the list must not outgrow the 16 entries that 4 bits can
// address.
const std::vector<Colour> Palette = {
    {'.', 255, 255, 255}, {'k', 0, 0, 0},      {'w', 255, 255, 255}, {'g', 160, 160, 160},
    {'y', 240, 200, 60},  {'o', 200, 140, 30}, {'b', 40, 90, 200},   {'l', 140, 190, 240},
    {'r', 200, 40, 40},   {'n', 40, 150, 60},  {'s', 250, 240, 120}, {'d', 90, 90, 90},
};

// Rows run from top to bottom and must not be empty, since the first row sets the width and the
// first pixel starts the compression.
struct Picture {
    const char* FileName;
    std::vector<std::string> Rows;
};

const std::vector<Picture> Pictures = {
    {"dir.gif",
     {"................", "................", ".oooooo.........", "oyyyyyyo........",
      "oyyyyyyyoooooooo", "oyyyyyyyyyyyyyyo", "osssssssssssssso", "oyyyyyyyyyyyyyyo",
      "oyyyyyyyyyyyyyyo", "oyyyyyyyyyyyyyyo", "oyyyyyyyyyyyyyyo", "oyyyyyyyyyyyyyyo",
      "oyyyyyyyyyyyyyyo", "oooooooooooooooo", "................", "................"}},
    {"up.gif",
     {"................", ".......nn.......", "......nnnn......", ".....nnnnnn.....",
      "....nnnnnnnn....", "...nnnnnnnnnn...", "..nnnnnnnnnnnn..", ".....nnnnnn.....",
      ".....nnnnnn.....", ".....nnnnnn.....", ".....nnnnnn.....", ".....nnnnnn.....",
      ".....nnnnnn.....", ".....nnnnnn.....", "................", "................"}},
    {"Text.GIF",
     {"..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwwwwwwwkwk...", "..kwdddddwkkkk..",
      "..kwwwwwwwwwwk..", "..kwddddddddwk..", "..kwwwwwwwwwwk..", "..kwddddddddwk..",
      "..kwwwwwwwwwwk..", "..kwddddddddwk..", "..kwwwwwwwwwwk..", "..kwdddddddwwk..",
      "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................"}},
    {"Form.GIF",
     {"..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwwwwwwwkwk...", "..kwdddddwkkkk..",
      "..kwwwwwwwwwwk..", "..kwggggggggwk..", "..kwgwwwwwwgwk..", "..kwggggggggwk..",
      "..kwwwwwwwwwwk..", "..kwggggggggwk..", "..kwgwwwwwwgwk..", "..kwggggggggwk..",
      "..kwwwwwbbbbwk..", "..kwwwwwbbbbwk..", "..kkkkkkkkkkkk..", "................"}},
    {"GIF.GIF",
     {"................", "kkkkkkkkkkkkkkkk", "kwwwwwwwwwwwwwwk", "kwrrrrwwbbbbbbwk",
      "kwrrrrwwbbbbbbwk", "kwrrrrwwbbbbbbwk", "kwwwwwwwwwwwwwwk", "kwyyyyyynnnnnnwk",
      "kwyyyyyynnnnnnwk", "kwyyyyyynnnnnnwk", "kwwwwwwwwwwwwwwk", "kwkkkwkkkwkkkwwk",
      "kwkwwwwkwwkwwwwk", "kwkwkwwkwwkkwwwk", "kwkkkwkkkwkwwwwk", "kkkkkkkkkkkkkkkk"}},
    {"IMG.GIF",
     {"................", "kkkkkkkkkkkkkkkk", "kggggggggggggggk", "kgwwwwwwwwwwwwgk",
      "kgwwwwwwwwwwwwgk", "kgwwwwgwwwwwwwgk", "kgwwwgggwwwwwwgk", "kgwwgggggwwwwwgk",
      "kgwgggggggwwwwgk", "kggggggggggwwwgk", "kggggggggggggggk", "kggggggggggggggk",
      "kggggggggggggggk", "kggggggggggggggk", "kkkkkkkkkkkkkkkk", "................"}},
    {"JPEG.GIF",
     {"................", "kkkkkkkkkkkkkkkk", "kllllllllllllllk", "kllllllllllyyllk",
      "kllllllllllyyllk", "kllllnlllllllllk", "klllnnnllllllllk", "kllnnnnnlllllllk",
      "klnnnnnnnlllnllk", "knnnnnnnnnlnnnlk", "knnnnnnnnnnnnnnk", "knnnnnnnnnnnnnnk",
      "kooooooooooooook", "kooooooooooooook", "kkkkkkkkkkkkkkkk", "................"}},
};

// Packs codes of varying width into bytes, lowest bit first, as GIF requires. Code 16 and then
// code 3, both 5 bits wide, give the byte 0x70, with the last two bits of the 3 carried into the
// next byte.
class BitWriter {
  public:
    void Put(unsigned code, unsigned width) {
        for (unsigned bit = 0; bit < width; ++bit) {
            current_ |= ((code >> bit) & 1u) << filled_;
            if (++filled_ == 8) {
                Bytes.push_back(static_cast<uint8_t>(current_));
                current_ = 0;
                filled_ = 0;
            }
        }
    }
    // Pads the last partial byte with zero bits. Call it once, after the last Put: it does not
    // reset the pending bits.
    void Finish() {
        if (filled_ > 0) {
            Bytes.push_back(static_cast<uint8_t>(current_));
        }
    }
    std::vector<uint8_t> Bytes;

  private:
    unsigned current_ = 0;
    unsigned filled_ = 0;
};

// Variable-width LZW as GIF decoders expect it.
std::vector<uint8_t> CompressLzw(const std::vector<uint8_t>& pixels, unsigned minCodeSize) {
    // Codes below clearCode stand for the pixel values themselves, so pixels must be smaller than
    // it. With minCodeSize 4, 16 clears the table, 17 ends the data, 18 is the first free code,
    // and codes start 5 bits wide.
    const unsigned clearCode = 1u << minCodeSize;
    const unsigned endCode = clearCode + 1;
    // Maps a known sequence's code and the pixel after it to the code of the longer sequence.
    std::map<std::pair<unsigned, uint8_t>, unsigned> table;
    unsigned nextCode = endCode + 1;
    unsigned codeSize = minCodeSize + 1;
    BitWriter out;
    out.Put(clearCode, codeSize);
    // prefix is the code of the longest known sequence ending at the current pixel, not yet
    // written. Pixels 0 0 0 0 come out as 16, 0, 18, 0, 17: the first pair becomes code 18, which
    // then stands for the next two pixels.
    unsigned prefix = pixels.front();
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const auto found = table.find({prefix, pixels[i]});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.Put(prefix, codeSize);
        // Codes have at most 12 bits, so at 4096 the table stops growing and the rest is coded
        // with the entries it has.
        if (nextCode < 4096) {
            table[{prefix, pixels[i]}] = nextCode++;
            // The decoder adds its entries one code later than this loop, so the width grows only
            // once the code 1 << codeSize itself has been assigned: handing out 32 makes nextCode
            // 33 and moves from 5 to 6 bits. Widening one entry earlier would put the decoder out
            // of step.
            if (nextCode > (1u << codeSize) && codeSize < 12) {
                ++codeSize;
            }
        }
        prefix = pixels[i];
    }
    // The last sequence is still pending when the pixels run out.
    out.Put(prefix, codeSize);
    out.Put(endCode, codeSize);
    out.Finish();
    return out.Bytes;
}

// Low byte first, as GIF stores its 16-bit numbers: 300 becomes 0x2C, 0x01.
void PutWord(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

std::vector<uint8_t> PixelsOf(const Picture& picture) {
    std::vector<uint8_t> pixels;
    for (const std::string& row : picture.Rows) {
        if (row.size() != picture.Rows.front().size()) {
            throw std::runtime_error(std::string("uneven rows in ") + picture.FileName);
        }
        for (char key : row) {
            // A character that is not in Palette keeps index 0 and so turns out transparent.
            uint8_t index = 0;
            for (std::size_t c = 0; c < Palette.size(); ++c) {
                if (Palette[c].Key == key) {
                    index = static_cast<uint8_t>(c);
                }
            }
            pixels.push_back(index);
        }
    }
    return pixels;
}

std::vector<uint8_t> EncodeGif(const Picture& picture) {
    constexpr unsigned paletteBits = 4; // 16 entries
    const unsigned width = static_cast<unsigned>(picture.Rows.front().size());
    const unsigned height = static_cast<unsigned>(picture.Rows.size());
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(out, width);
    PutWord(out, height);
    // The low three bits hold the table size as a power of two less one: 3 announces 2^(3+1) = 16
    // colours. The two zeros are the background index and the aspect ratio.
    out.insert(out.end(), {static_cast<uint8_t>(0xF0 | (paletteBits - 1)), 0, 0});
    // The table must have all 16 entries the header announces, so the places after the end of
    // Palette are filled with black.
    for (unsigned c = 0; c < (1u << paletteBits); ++c) {
        const Colour colour = c < Palette.size() ? Palette[c] : Colour{' ', 0, 0, 0};
        out.insert(out.end(), {colour.Red, colour.Green, colour.Blue});
    }
    out.insert(out.end(), {0x21, 0xF9, 0x04, 0x01, 0, 0, 0, 0}); // index 0 is transparent
    // The image block covers the whole picture from its top left corner; the zero after the size
    // means no colour table of its own and no interlacing.
    out.push_back(0x2C);
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, width);
    PutWord(out, height);
    out.push_back(0);
    // The decoder derives its first code width from this byte, so it must equal the minCodeSize
    // given to CompressLzw.
    out.push_back(paletteBits);
    const std::vector<uint8_t> data = CompressLzw(PixelsOf(picture), paletteBits);
    // The data goes out in blocks led by a length byte, hence 255 at most: 300 bytes become blocks
    // of 255 and 45. A block of length zero ends them.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), data.begin() + static_cast<long>(at),
                   data.begin() + static_cast<long>(at + length));
    }
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: MakePictures DIRECTORY\n", stderr);
        return 2;
    }
    // The directory must exist already, as fopen does not create it. The first failure ends the
    // run and leaves the pictures written before it in place.
    for (const Picture& picture : Pictures) {
        const std::string path = std::string(argv[1]) + "/" + picture.FileName;
        const std::vector<uint8_t> bytes = EncodeGif(picture);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // The order matters: fclose must not get a null file, yet has to run after a short write
        // too. Its own result counts because buffered bytes may reach the disk only then.
        if (!file || std::fclose(file) != 0 || !ok) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

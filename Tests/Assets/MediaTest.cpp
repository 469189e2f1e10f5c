// Sprites, audio clips and materials: the engine's own file formats.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Material.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Assets/Sprite.h"
#include "Tests/Assets/TestContent.h"

using namespace Engine;
using ::testing::HasSubstr;

namespace {

// The resource root is global, so each test in this fixture sets it and puts the old one back,
// even when an assertion fails.
struct Media : ::testing::Test {
    // Member initialisers run before the constructor's body, so this holds the old root and not
    // the fixture one.
    std::filesystem::path previousRoot = Resources::Root();
    Media() { Resources::SetRoot(AssetsTest::FixtureRoot()); }
    ~Media() override { Resources::SetRoot(previousRoot); }
};

TEST_F(Media, SpriteTakesItsSizeFromThePngAndItsPlacementFromTheMetadata) {
    const auto dot = Resources::Load<Sprite>("Sprites/Dot");  // 4x2, 2 pixels per unit, pivot at the bottom
    ASSERT_NE(dot, nullptr);
    // The world size follows from the pixels: 4 / 2 = 2 units wide and 2 / 2 = 1 unit high.
    EXPECT_EQ(dot->Width(), 4);
    EXPECT_EQ(dot->Height(), 2);
    EXPECT_FLOAT_EQ(dot->PixelsPerUnit(), 2);
    EXPECT_EQ(dot->Pivot(), (Vector2{0.5f, 0}));
    EXPECT_EQ(dot->WorldSize(), (Vector2{2, 1}));
    EXPECT_EQ(dot->File(), AssetsTest::FixtureRoot() / "Sprites/Dot.png") << "where the renderer finds the pixels";

    const auto plain = Resources::Load<Sprite>("Sprites/Plain");  // 3x5, no metadata
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Width(), 3);
    EXPECT_EQ(plain->Height(), 5);
    // Without metadata a sprite gets 100 pixels per unit and a pivot in its centre.
    EXPECT_FLOAT_EQ(plain->PixelsPerUnit(), 100);
    EXPECT_EQ(plain->Pivot(), (Vector2{0.5f, 0.5f}));
}

TEST(PngHeaders, DamagedHeadersAreRefusedWithTheReason) {
    // Starts from a real image, so each damaged copy differs from a valid file in one respect
    // only.
    const std::vector<std::uint8_t> good = [] {
        std::ifstream in(AssetsTest::FixtureRoot() / "Sprites/Dot.png", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    // 33 bytes are the 8 of the signature and the 25 of the IHDR chunk, all that the size reader
    // needs. The offsets used below lie within them.
    ASSERT_GE(good.size(), 33u);
    // The undamaged bytes must be accepted first, or the refusals below would prove nothing.
    EXPECT_EQ(Sprite::ReadPngSize(good).width, 4);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // Works on a copy, so the changes do not add up from case to case.
    auto with = [&](std::size_t at, std::uint8_t value) {
        auto bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // The width is stored highest byte first in bytes 16 to 19, so changing byte 19 still gives a
    // plausible width and only the checksum can tell. Byte 12 is the first letter of the chunk's
    // type. Twenty bytes end right after the width.
    const Case cases[] = {
        {"empty", {}, "not a PNG image"},
        {"another format", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a PNG image"},
        {"cut off in the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), "cut off"},
        {"damaged width", with(19, 0x7F), "checksum"},
        {"no IHDR first", with(12, 'X'), "IHDR"},
    };
    for (const Case& c : cases) {
        try {
            Sprite::ReadPngSize(c.bytes);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.what;
        }
    }
}

// A WAV file in memory: format chunk fields as given, then the data bytes.
std::vector<std::uint8_t> Wav(std::uint16_t encoding, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                              const std::vector<std::uint8_t>& data, bool extensible = false) {
    // Fields are written as given, even when they make no sense together, since the tests for
    // refused files depend on that.
    std::vector<std::uint8_t> out;
    // Lowest byte first; the 64-bit value also takes the size of the data without a narrowing
    // cast.
    auto put = [&](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    auto tag = [&](const char* id) { out.insert(out.end(), id, id + 4); };
    // Bytes in one frame: two channels of 16 bits give 4. The division drops a remainder, so
    // 12-bit mono gives 1.
    const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
    tag("RIFF");
    put(0, 4);  // readers do not rely on the RIFF size
    tag("WAVE");
    tag("fmt ");
    // The extensible form adds 24 bytes to the 16 of the plain one: a 2-byte length and the 22
    // bytes it announces.
    put(extensible ? 40 : 16, 4);
    // 0xFFFE tells the reader to look for the real encoding further on, in the extension.
    put(extensible ? 0xFFFE : encoding, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * block, 4);
    put(block, 2);
    put(bits, 2);
    if (extensible) {
        // The extension's length, the valid bits, an empty channel mask, and a 16-byte format
        // identifier whose first two bytes are the encoding. The other 14 are filled with zeros to
        // reach the stated length.
        put(22, 2);
        put(bits, 2);
        put(0, 4);
        put(encoding, 2);
        out.insert(out.end(), 14, 0);
    }
    tag("data");
    // Always the true size of the data given, so a test that wants a mismatch has to alter the
    // finished bytes.
    put(data.size(), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> values) {
    std::vector<std::uint8_t> bytes;
    for (float v : values) {
        std::uint8_t raw[4];
        // Copies the float's bytes in the machine's own order, which is the file's order on a
        // little-endian machine.
        std::memcpy(raw, &v, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    return bytes;
}

std::vector<float> Decoded(const AudioClip& clip) {
    // The view gives samples as floats whichever way the clip stores them, so one comparison
    // serves every format. The samples are copied out, and the result does not depend on the clip.
    const AudioClipView view = clip.View();
    std::vector<float> samples;
    for (std::size_t i = 0; i < view.SampleCount(); ++i) samples.push_back(view.Sample(i));
    return samples;
}

TEST(WavFiles, EverySampleFormatDecodesToFloatsInterleavedByChannel) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        int channels;
        std::vector<float> samples;
        bool keptAs16Bits;  // half the memory of floats, for the files that lose nothing by it
    };
    // Integers are divided by half their range: 8-bit samples are centred on 128, so 0 gives -1
    // and 255 gives 127/128, and the 16-bit bytes 00 40 are 16384, or 0.5. In 32 bits, C0000000 is
    // minus 2 to the 30th, or -0.5. The last file has five data bytes for a 4-byte frame, and the
    // odd byte is dropped.
    const Case cases[] = {
        {"8-bit unsigned", Wav(1, 1, 8000, 8, {0, 128, 255}), 1, {-1, 0, 127.0f / 128}, true},
        {"16-bit stereo",
         Wav(1, 2, 8000, 16, {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0x00}),
         2,
         {-1, 32767.0f / 32768, 0.5f, 0},
         true},
        {"24-bit", Wav(1, 1, 8000, 24, {0x00, 0x00, 0x80, 0x00, 0x00, 0x40}), 1, {-1, 0.5f}, false},
        {"32-bit integer", Wav(1, 1, 8000, 32, {0x00, 0x00, 0x00, 0xC0}), 1, {-0.5f}, false},
        {"32-bit float", Wav(3, 1, 8000, 32, FloatBytes({0.25f, -0.75f})), 1, {0.25f, -0.75f}, false},
        {"extensible header", Wav(1, 1, 8000, 16, {0x00, 0x40}, true), 1, {0.5f}, true},
        {"trailing partial frame", Wav(1, 2, 8000, 16, {0x00, 0x40, 0x00, 0x40, 0x00}), 2, {0.5f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        const AudioClip clip = AudioClip::FromWav(c.file);
        EXPECT_EQ(clip.Channels(), c.channels) << c.what;
        EXPECT_EQ(clip.Frequency(), 8000) << c.what;
        // A frame holds one sample per channel, so the four samples of the stereo case are two
        // frames.
        EXPECT_EQ(clip.FrameCount(), static_cast<int>(c.samples.size()) / c.channels) << c.what;
        EXPECT_THAT(Decoded(clip), ::testing::Pointwise(::testing::FloatNear(1e-6f), c.samples)) << c.what;
        // Counts samples, not frames. The 16-bit store is filled for sources of up to 16 bits and
        // empty for the wider ones, which would lose precision in it.
        EXPECT_EQ(clip.View().pcm16.size(), c.keptAs16Bits ? c.samples.size() : 0u) << c.what;
    }
}

TEST(WavFiles, BrokenOrUnsupportedFilesAreRefusedWithTheReason) {
    // Removing the last two bytes leaves the chunk's header still promising four.
    auto cutOff = Wav(1, 1, 8000, 16, {1, 2, 3, 4});
    cutOff.erase(cutOff.end() - 2, cutOff.end());  // resize(size - 2) trips a false overflow warning
    const std::vector<std::uint8_t> noData = [] {
        auto file = Wav(1, 1, 8000, 16, {});
        // With no data, the last 8 bytes of the file are the data chunk's tag and its size of 0.
        // Renaming the tag gives a well-formed chunk that the reader passes over, leaving it
        // without data.
        std::memcpy(file.data() + file.size() - 8, "junk", 4);
        return file;
    }();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* message;
    };
    // Each message must name the actual cause, so that someone who made the file can tell what to
    // change. The files are otherwise valid, apart from the first, which is another format.
    const Case cases[] = {
        {"not RIFF", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a WAV file"},
        {"compressed", Wav(2, 1, 8000, 4, {0}), "encoding 2 is not supported"},
        {"12-bit", Wav(1, 1, 8000, 12, {0, 0}), "12-bit integer samples are not supported"},
        {"cut off", cutOff, "\"data\" chunk is cut off"},
        {"no data", noData, "no data chunk"},
        {"no channels", Wav(1, 0, 8000, 16, {}), "no channels"},
        {"block size that does not fit",
         [] {
             // Byte 32 is the low byte of the block size: 12 bytes of RIFF header, 8 of chunk
             // header and 12 of earlier fields come before it. Two channels of 16 bits need 4, so
             // 3 contradicts them.
             auto f = Wav(1, 2, 8000, 16, {});
             f[32] = 3;
             return f;
         }(),
         "block size 3"},
    };
    for (const Case& c : cases) {
        try {
            AudioClip::FromWav(c.file);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.what;
        }
    }
}

TEST_F(Media, AudioClipLoadsFromItsWavFile) {
    const auto pop = Resources::Load<AudioClip>("Sounds/Pop");  // mono, 22050 Hz, 441 frames of a 220 Hz sine
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->Channels(), 1);
    EXPECT_EQ(pop->Frequency(), 22050);
    EXPECT_EQ(pop->FrameCount(), 441);
    // 441 frames at 22050 a second last 0.02 seconds.
    EXPECT_NEAR(pop->Length(), 0.02f, 1e-6f);
    // Compares one sample with the sine it was made from, at half amplitude and time 25 / 22050. A
    // wrong scale or byte order would be far outside the tolerance.
    EXPECT_NEAR(pop->View().Sample(25), 0.5f * std::sin(2 * 3.14159265f * 220 * 25 / 22050), 1e-4f);

    const auto stereo = Resources::Load<AudioClip>("Sounds/Stereo24");
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->Channels(), 2);
    // The depth of the file, which the decoded samples no longer show.
    EXPECT_EQ(stereo->SourceBits(), 24);
    EXPECT_EQ(stereo->FrameCount(), 480);
}

TEST_F(Media, MaterialIsOneSharedObjectWhosePropertiesChangeForEveryUser) {
    const auto scroll = Resources::Load<Material>("Materials/Scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->Effect(), "Sprites/Scroll");
    EXPECT_FLOAT_EQ(scroll->GetFloat("_Speed"), 0.5f);
    EXPECT_EQ(scroll->GetColor("_Tint"), (Color{1, 0.5f, 0.25f, 1}));
    // Equal to what loading the sprite directly returns, so the material refers to the shared
    // sprite.
    EXPECT_EQ(scroll->GetTexture("_MainTex"), Resources::Load<Sprite>("Sprites/Dot"));
    EXPECT_EQ(scroll->GetTextureScale("_MainTex"), (Vector2{2, 1}));
    EXPECT_EQ(scroll->GetTextureOffset("_MainTex"), (Vector2{0, 0}));
    // An unknown property is no error: a number reads as 0 and a colour as white.
    EXPECT_FLOAT_EQ(scroll->GetFloat("_Missing"), 0);
    EXPECT_EQ(scroll->GetColor("_Missing"), Color::White());

    // The same name gives the same number each time, so callers can look it up once. The offset is
    // set through the number and read back through the name, which shows that both reach one
    // property.
    const int mainTex = Material::PropertyToID("_MainTex");
    EXPECT_EQ(mainTex, Material::PropertyToID("_MainTex"));
    scroll->SetTextureOffset(mainTex, {0.25f, 0});
    // Loading the path again returns the object changed above, not a fresh one from the file,
    // whose offset was 0.
    EXPECT_EQ(Resources::Load<Material>("Materials/Scroll")->GetTextureOffset("_MainTex"), (Vector2{0.25f, 0}))
        << "every user of the material sees the change";

    // Copies the material itself, not the pointer, which is how a user gets values that do not
    // affect the others.
    Material own = *scroll;
    own.SetFloat("_Speed", 3);
    EXPECT_FLOAT_EQ(scroll->GetFloat("_Speed"), 0.5f) << "a copy has its own values";
}

}  // namespace

// The serializer for plain records: what stored preferences and written content are made of.
#include "Engine/Assets/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "Engine/Core/Log.h"
#include "Tests/Assets/TestContent.h"

using namespace Engine;
using namespace AssetsTest;
using ::testing::HasSubstr;

namespace {

// A record becomes readable and writable by having a static Describe that pairs each JSON name
// with a pointer to its member. The initial values matter too: they are what a missing member
// leaves in place.
struct Progress {
    int levelsCompleted = 0;
    bool rated = false;
    static constexpr auto Describe() {
        return Engine::Describe<Progress>("Progress", Field("levelsCompleted", &Progress::levelsCompleted),
                                          Field("rated", &Progress::rated));
    }
};

// Fields listed in an order that is not alphabetical, so the written order is the listed one.
struct Mixed {
    // The members cover the kinds of value a record can hold here: text, number, enumeration,
    // optional, list of records and colour.
    std::string zeta = "z";
    float alpha = 0.1f;
    Kind kind = Kind::Metal;
    // Empty by default, which is written as null rather than left out.
    std::optional<std::string> none;
    std::vector<Part> parts{{"lid", 2}};
    Color tint{1, 0, 0, 0.5f};
    // The order of this list, not of the members in the struct, is what the serializer follows, in
    // writing and in reporting errors.
    static constexpr auto Describe() {
        return Engine::Describe<Mixed>("Mixed", Field("zeta", &Mixed::zeta), Field("alpha", &Mixed::alpha),
                                       Field("kind", &Mixed::kind), Field("none", &Mixed::none),
                                       Field("parts", &Mixed::parts), Field("tint", &Mixed::tint));
    }
};

TEST(JsonRecords, WriteFieldsInListedOrderWithoutWhiteSpace) {
    EXPECT_EQ(ToJsonText(Progress{12, true}), R"({"levelsCompleted":12,"rated":true})");
    // 0.1f is written with just the digits needed to get the same float back, not as
    // 0.10000000149. Whole floats keep a ".0", and the enumeration is written by name.
    EXPECT_EQ(ToJsonText(Mixed{}),
              R"({"zeta":"z","alpha":0.1,"kind":"Metal","none":null,)"
              R"("parts":[{"label":"lid","weight":2.0}],"tint":{"r":1.0,"g":0.0,"b":0.0,"a":0.5}})");
}

TEST(JsonRecords, ReadMatchesMembersByNameKeepsDefaultsAndIgnoresTheRest) {
    // Has to be in place before the read, so that a warning about "extra" would be caught.
    LogCapture log;
    // The members come in reverse order with an unknown one between them, so matching by position
    // would fail.
    const auto progress = FromJsonText<Progress>(R"({"rated":true,"extra":[1,2],"levelsCompleted":4})");
    EXPECT_EQ(progress.levelsCompleted, 4);
    EXPECT_TRUE(progress.rated);
    // "rated" is absent and keeps the false it was initialised with.
    EXPECT_EQ(FromJsonText<Progress>(R"({"levelsCompleted":9})").rated, false);
    EXPECT_TRUE(log.Lines().empty()) << "extra members of plain records are ignored quietly";

    // Every field differs from its default, so one that was lost in writing or reading would show
    // up as the default value.
    const Mixed written{"q", 2.5f, Kind::Wood, "note", {{"a", 1}, {"b", 3}}, {0.25f, 0.5f, 0.75f, 1}};
    const Mixed read = FromJsonText<Mixed>(ToJsonText(written));
    EXPECT_EQ(read.zeta, "q");
    EXPECT_EQ(read.alpha, 2.5f);
    EXPECT_EQ(read.kind, Kind::Wood);
    EXPECT_EQ(read.none, "note");
    // An ASSERT, because the second element is read next.
    ASSERT_EQ(read.parts.size(), 2u);
    EXPECT_EQ(read.parts[1].weight, 3);
    EXPECT_EQ(read.tint, written.tint);
}

TEST(JsonRecords, FloatsReadBackExactly) {
    // Values that suffer from too few digits (0.1, a third), sit near the ends of the float range,
    // or have no JSON number at all, as the infinities. The comparison is exact, with no
    // tolerance.
    for (float value : {0.1f, 1.0f / 3, 1e-30f, 3.4e38f, -0.0f, std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity()}) {
        Mixed m;
        m.alpha = value;
        EXPECT_EQ(FromJsonText<Mixed>(ToJsonText(m)).alpha, value) << ToJsonText(m);
    }
    // NaN is unequal to itself, so it cannot join the loop above and is tested with isnan.
    Mixed m;
    m.alpha = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(FromJsonText<Mixed>(ToJsonText(m)).alpha));
}

TEST(JsonRecords, ValuesThatDoNotFitFailWithTheFieldPath) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Types are not converted: "12" is not taken as 12, nor 1 as true, and 1.5 is not rounded.
    // 4294967296 is 2 to the 32nd, which would wrap to 0 if it were simply cut to 32 bits, and
    // -2147483649 is one below the smallest int.
    const Case cases[] = {
        {R"({"levelsCompleted":"12"})", R"(field "levelsCompleted": expected an integer, got a string "12")"},
        {R"({"levelsCompleted":1.5})", R"(field "levelsCompleted": expected an integer, got the number 1.5)"},
        {R"({"levelsCompleted":4294967296})", "out of range for a 32-bit integer"},
        {R"({"levelsCompleted":-2147483649})", "out of range for a 32-bit integer"},
        {R"({"rated":1})", R"(field "rated": expected true or false)"},
        {R"([1,2])", "expected an object, got an array"},
        {R"(null)", "expected an object, got null"},
        {R"({"rated":)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        try {
            FromJsonText<Progress>(c.text);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.text;
        }
    }
    // The smallest int itself must still be accepted, which places the limit exactly between this
    // value and the one refused above.
    EXPECT_EQ(FromJsonText<Progress>(R"({"levelsCompleted":-2147483648})").levelsCompleted,
              std::numeric_limits<int>::min());

    // Both "parts" and "kind" are wrong. The error names "kind", although it comes later in the
    // text, because fields are read in the order Describe lists them and the first bad one ends
    // the read.
    try {
        FromJsonText<Mixed>(R"({"parts":[{},{"weight":true}],"kind":"Stone"})");
        ADD_FAILURE();
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(), HasSubstr(R"(field "kind": expected one of "Wood", "Metal", got a string "Stone")"));
    }
    // With "kind" absent the read gets as far as the list. The empty first element is accepted
    // with its defaults, so the path must carry index 1 and the name of the inner field.
    try {
        FromJsonText<Mixed>(R"({"parts":[{},{"weight":true}]})");
        ADD_FAILURE();
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(), HasSubstr(R"(field "parts[1].weight": expected a number, got true)"));
    }
}

}  // namespace

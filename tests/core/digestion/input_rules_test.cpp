// Key filters, fills and Apply of the control-parameter panels.
#include <gtest/gtest.h>

#include <vector>

#include "app/errors.h"
#include "digestion/input_rules.h"

namespace kv::digestion {
namespace {

using K = KeyFilterKind;

// Every case of the table types one key at the end of a text. The later checks cover a selected
// text and the separator, which the filter takes as a parameter.
TEST(KeyFilter, AcceptsWhatCanBecomeASensibleNumber) {
    struct Case {
        K kind;
        const char* text;
        char key;
        bool accepted;
    };
    // Limits can be read from the neighbouring rows. For mrt, "45.2" still takes a second decimal
    // and "45.25" takes no third; "10" followed by '0' would give 100 and is refused. For rates
    // the fifth decimal passes and the sixth does not. A separator may be accepted although no
    // digit can follow it, as with phytase "12." or rates "100.". Key 8 is backspace and has to
    // pass whatever the text is.
    const Case cases[] = {
        {K::rates, "0.0", 'a', false},       {K::rates, "12", 8, true},          {K::mrt, "", '0', false},
        {K::mrt, "", '5', true},             {K::mrt, "45.2", '5', true},        {K::mrt, "45.25", '5', false},
        {K::mrt, "10", '0', false},          {K::mrt, "99", '.', true},          {K::weight, "99", '9', true},
        {K::weight, "100", '0', false},      {K::weight, "1.22", '2', false},    {K::phytase, "999", '9', true},
        {K::phytase, "9999", '9', false},    {K::phytase, "12", '.', true},      {K::phytase, "12.", '5', false},
        {K::feed, "99.999", '9', true},      {K::feed, "99.9999", '9', false},   {K::rates, "100", '.', true},
        {K::rates, "100.", '1', false},      {K::rates, "0.0001", '2', true},    {K::rates, "0.00012", '3', false},
        {K::pattern, "99999", '9', true},    {K::pattern, "999999", '9', false}, {K::multiplier, "10", '.', true},
        {K::multiplier, "1.2", '5', true},   {K::multiplier, "1.25", '5', false}, {K::multiplier, "1", '1', false},
        {K::rates, "", ',', false},
    };
    // The caret goes to the end of the text with nothing selected, so the judged text is simply
    // the old text plus the key.
    for (const auto& c : cases)
        EXPECT_EQ(key_accepted(c.kind, c.text, static_cast<int>(std::string_view(c.text).size()), 0, c.key, '.'),
                  c.accepted)
            << c.text << " + " << c.key;
    // Judged on the text the edit would hold: a selected whole text is replaced.
    EXPECT_TRUE(key_accepted(K::mrt, "45.25", 0, 5, '7', '.'));
    // The selection is a zero-based start and a length: from "12345" the two characters at 1,
    // "23", go and '9' takes their place.
    EXPECT_EQ(text_after_key("12345", 1, 2, '9'), "1945");
    // Only the locale's separator can be typed.
    EXPECT_FALSE(key_accepted(K::rates, "1", 1, 0, '.', ','));
    // The same text and caret as the check before, so the outcome depends on the key matching the
    // separator alone.
    EXPECT_TRUE(key_accepted(K::rates, "1", 1, 0, ',', ','));
}

// GoogleTest builds a new fixture object for each test, so an edit or a stored value changed in
// one test cannot reach another.
class Panels : public ::testing::Test {
protected:
    // Index 1 is the chicken configuration and index 2 the pig one.
    ModelParams PMA = model_param_resource();
    // One set of edits serves all panels and is indexed by control number. Within a test, a text
    // typed for one panel therefore stays until a later fill overwrites it.
    EditTexts t;
};

TEST_F(Panels, FillShowsScaledValuesAndTheResidual) {
    // Feed fractions are stored as shares of 1 and shown in percent with four decimals: starch
    // 0.5056404 becomes "50.5640". Control 69 is what the other thirteen leave: they add up to
    // 94.2584, so it shows 5.7416.
    fill_panel(PMA[1], Panel::Feed, false, t, '.');
    const std::pair<int, const char*> shown[] = {
        {56, "0.5930"}, {57, "20.1670"}, {58, "5.3553"}, {59, "50.5640"}, {60, "4.1493"}, {61, "3.6984"},
        {62, "8.6296"}, {63, "0.0596"},  {64, "0.1312"}, {65, "0.3379"},  {66, "0.2664"}, {67, "0.0115"},
        {68, "0.2952"}, {69, "5.7416"}};
    for (auto [n, text] : shown) EXPECT_EQ(t[n], text) << n;
    // The separator passed to the fill is the one written into the texts, so apply_panel must be
    // given the same one to read them back.
    fill_panel(PMA[1], Panel::Feed2, false, t, ',');
    EXPECT_EQ(t[72], "0,00030");
    // The pig has no meal interval. It is stored as -1 and has to appear as an empty edit, not as
    // "-1".
    fill_panel(PMA[2], Panel::Pattern, false, t, '.');
    EXPECT_EQ(t[86], "");
    fill_panel(PMA[1], Panel::Pattern, false, t, '.');
    // The interval is padded on the left to six characters. A plain "60" would not match here.
    EXPECT_EQ(t[86], "    60");
    EXPECT_EQ(t[90], "50.00");
    fill_panel(PMA[2], Panel::MRT, false, t, '.');
    EXPECT_EQ(t[75], "43.60");
}

TEST_F(Panels, ApplyConvertsEverythingBeforeStoring) {
    // A fill followed by an Apply without any typing must give back what was stored, including the
    // -1 behind the empty interval edit and the share 0.5 behind "50.00".
    fill_panel(PMA[2], Panel::Pattern, false, t, '.');
    apply_panel(PMA[2], Panel::Pattern, t, '.');
    EXPECT_EQ(PMA[2].H_meal_day_interval, -1);
    EXPECT_EQ(PMA[2].P_meal_morning, 0.5);

    fill_panel(PMA[1], Panel::Feed2, false, t, '.');
    // This edit is scaled by 1000, so 0.5 is stored as 0.0005.
    t[72] = "0.5";
    apply_panel(PMA[1], Panel::Feed2, t, '.');
    EXPECT_DOUBLE_EQ(PMA[1].CHFEED, 0.0005);

    fill_panel(PMA[1], Panel::Hydrolysis, false, t, '.');
    // A valid change in the first edit makes a partial store visible: if values were stored while
    // converting, control 1 would already differ when control 16 fails.
    t[1] = "0.5";
    t[16] = "";  // the last edit does not convert: nothing is stored
    // The copy is taken after the fill and before the Apply, so the bit comparison covers the
    // whole record and not just the two edits touched.
    const param_species before = PMA[1];
    EXPECT_THROW(apply_panel(PMA[1], Panel::Hydrolysis, t, '.'), ConversionError);
    EXPECT_TRUE(PMA[1].same_bits(before));

    fill_panel(PMA[1], Panel::Feed, false, t, '.');
    // Starch drops from 50.5640 to 40, which frees 10.5640. Added to the old residual 5.7416 this
    // gives 16.3056. Apply writes that text back into edit 69 and stores it divided by 100.
    t[59] = "40";  // the residual takes up the starch removed, rounded as shown
    apply_panel(PMA[1], Panel::Feed, t, '.');
    EXPECT_EQ(t[69], "16.3056");
    EXPECT_DOUBLE_EQ(PMA[1].PRESFEED, 0.163056);
    EXPECT_DOUBLE_EQ(PMA[1].PSTFEED, 0.4);
}

TEST_F(Panels, DerivedSharesResidualAndApplyConditions) {
    fill_panel(PMA[1], Panel::MRT, false, t, '.');
    auto d = MRTLICBeirColor(t, '.');
    // Two shares are derived from the typed ones: 100 - 9 = 91 for the second part of the small
    // intestine, and 100 - 22 - 53 = 25 for the large intestine.
    EXPECT_EQ(d.si2_text, "91.00");
    EXPECT_EQ(d.lic_text, "25.00");
    // 40 + 60 leaves exactly 0, which is still a valid share. With 70 in edit 77 the rest is -10
    // and Apply is disabled.
    t[76] = "40";
    t[77] = "60";
    d = MRTLICBeirColor(t, '.');
    EXPECT_EQ(d.lic_text, "0.00");
    EXPECT_TRUE(d.apply_enabled);
    t[77] = "70";
    EXPECT_FALSE(MRTLICBeirColor(t, '.').apply_enabled);
    t[75] = "";
    EXPECT_EQ(MRTLICBeirColor(t, '.').lic_text, "");  // -10 % is no share

    fill_panel(PMA[1], Panel::Feed, false, t, '.');
    EXPECT_TRUE(feed_panel_applicable(t));
    // Raising this share from 20.1670 to 70 takes 49.833 from a residual of 5.7416, which leaves
    // -44.0914.
    t[57] = "70";
    const FeedResidual r = FeedResBeirColor(t, '.');
    EXPECT_LT(r.r, 0);
    // The field text keeps a negative residual, with two decimals here, whereas the field shown is
    // blank for one, as the residual table further down checks.
    EXPECT_EQ(r.text, "-44.09");
    EXPECT_FALSE(feed_panel_applicable(t));
    t[57] = "";
    EXPECT_FALSE(feed_panel_applicable(t));

    fill_panel(PMA[1], Panel::Hydrolysis, false, t, '.');
    EXPECT_TRUE(plain_panel_complete(t, Panel::Hydrolysis));
    // One empty edit is enough to make a plain panel incomplete.
    t[7] = "";
    EXPECT_FALSE(plain_panel_complete(t, Panel::Hydrolysis));

    // A multiplier consisting of a blank counts as missing, just like an empty one.
    EXPECT_FALSE(multipliers_complete({"0.75", "1.00", " ", "1.50"}));
}

// A derived share or residual is shown only where it is known and can be:
// nothing while a value it is computed from is empty, and nothing for a
// negative one; the Apply button stays disabled in every such case.
TEST_F(Panels, DerivedValuesAreBlankWhileUnknownOrNegative) {
    // The pairs in typed are control numbers and texts laid over a freshly filled panel; an empty
    // list tests the defaults.
    struct Case {
        std::vector<std::pair<int, const char*>> typed;
        const char* si2;
        const char* lic;
        bool apply;
    };
    // Edits 76 and 77 decide the large intestine share and edit 78 the second small intestine
    // share, so clearing one blanks just the share that depends on it. Edit 75, the retention
    // time, enters neither share but still blocks Apply when empty.
    const Case shares[] = {
        {{}, "91.00", "25.00", true},
        {{{76, ""}}, "91.00", "", false},
        {{{77, ""}}, "91.00", "", false},
        {{{78, ""}}, "", "25.00", false},
        {{{75, ""}}, "91.00", "25.00", false},
        {{{76, "50"}, {77, "60"}}, "91.00", "", false},
        {{{76, "40"}, {77, "60"}}, "91.00", "0.00", true},
    };
    for (const auto& c : shares) {
        // Refilling on every pass removes the texts typed by the previous case.
        fill_panel(PMA[1], Panel::MRT, false, t, '.');
        for (auto [n, text] : c.typed) t[n] = text;
        const DerivedShares d = MRTLICBeirColor(t, '.');
        EXPECT_EQ(d.si2_text, c.si2) << c.typed.size();
        EXPECT_EQ(d.lic_text, c.lic) << c.typed.size();
        EXPECT_EQ(d.apply_enabled, c.apply) << c.typed.size();
    }
    // The rows reuse Case: lic holds the expected residual text and si2 is not looked at. The last
    // row is the boundary, 20.1670 + 5.7416 = 25.9086, where the residual is exactly used up and
    // Apply must stay enabled.
    const Case residuals[] = {
        {{}, "", "5.7416", true},
        {{{57, ""}}, "", "", false},
        {{{57, "70"}}, "", "", false},
        {{{57, "25.9086"}}, "", "0.0000", true},
    };
    for (const auto& c : residuals) {
        fill_panel(PMA[1], Panel::Feed, false, t, '.');
        for (auto [n, text] : c.typed) t[n] = text;
        const FeedResidual r = FeedResBeirColor(t, '.');
        EXPECT_EQ(r.shown, c.lic) << c.typed.size();
        EXPECT_EQ(feed_panel_applicable(t), c.apply) << c.typed.size();
    }
}

TEST_F(Panels, PatternStoresOnlyWhileValid) {
    fill_panel(PMA[1], Panel::Pattern, false, t, '.');
    // 60 and 50 percent add up to more than 100, so the panel is invalid and the stored 0.5 must
    // survive. With 40 in edit 91 the sum is exactly 100, which is accepted.
    t[90] = "60";
    t[91] = "50";
    EXPECT_FALSE(pattern_changed(PMA[1], t));
    EXPECT_EQ(PMA[1].P_meal_morning, 0.5);
    t[91] = "40";
    t[86] = "";  // an empty interval is allowed and stores -1
    EXPECT_TRUE(pattern_changed(PMA[1], t));
    EXPECT_EQ(PMA[1].P_meal_morning, 0.6);
    EXPECT_EQ(PMA[1].H_meal_day_interval, -1);
    // Unlike the interval in edit 86, this edit must not be empty.
    t[88] = "";
    EXPECT_FALSE(pattern_panel_valid(t));
}

}  // namespace
}  // namespace kv::digestion

// The words by which a typed or imported allergen statement names an
// allergen group in each language, and the language a text is written in:
// the check of every printed allergen sentence stands on these.

#include "labelmodel/statements/AllergenTerms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kEnglish = 1;
constexpr int kFrench = 2;
constexpr int kSpanish = 3;

// Names (and does not name) in each language: the label's word, the usual
// other words and plurals, a fish by its species, a gluten source by its
// cereal, any case and accents or none; and the near misses that must not
// count (peanuts are no tree nut, "soy" inside another word is no soy).
TEST(AllergenTerms, EachLanguageNamesAGroupByItsWordsSynonymsAndPlurals)
{
    const struct
    {
        const char* text;
        int group;
        int language;
        bool names;
    } cases[] = {
        {"Contains Fish.", 403, kEnglish, true},
        {"Contains tuna, soy.", 403, kEnglish, true},
        {"Contains tuna, soy.", 408, kEnglish, true},
        {"Contains Soybeans.", 408, kEnglish, true},
        {"Contains soya.", 408, kEnglish, true},
        {"Contains Soybeans.", 403, kEnglish, false},
        {"CONTAINS EGG AND MILK.", 402, kEnglish, true},
        {"Contains egg and milk.", 401, kEnglish, true},
        {"Contains shrimp.", 404, kEnglish, true},
        {"Contains almonds.", 405, kEnglish, true},
        {"Contains peanuts.", 405, kEnglish, false},
        {"Contains peanuts.", 406, kEnglish, true},
        {"Contains anchovies.", 403, kEnglish, true},
        {"May also contain sulfites.", 411, kEnglish, true},
        {"May also contain sesame.", 409, kEnglish, true},
        {"Contains wheat.", 413, kEnglish, true},
        {"Contains barley.", 413, kEnglish, true},
        {"Contains barley.", 407, kEnglish, false},
        {"Contains fish.", 403, kFrench, false},
        {"Contient Poisson.", 403, kFrench, true},
        {"Contient du thon et du soja.", 403, kFrench, true},
        {"Contient du thon et du soja.", 408, kFrench, true},
        {"Contient des oeufs.", 402, kFrench, true},
        {"CONTIENT ŒUFS.", 402, kFrench, true},
        {"Contient Ble.", 407, kFrench, true},
        {"Contient Blé.", 407, kFrench, true},
        {"Contient Lait.", 402, kFrench, false},
        {"Contient crevettes.", 404, kFrench, true},
        {"Contiene pescado.", 403, kSpanish, true},
        {"Contiene atún y soya.", 403, kSpanish, true},
        {"Contiene huevos.", 402, kSpanish, true},
        {"Contiene nueces.", 405, kSpanish, true},
        {"Contiene cacahuate.", 405, kSpanish, false},
        {"Contiene Trigo.", 407, kSpanish, true},
        {"Contains fish.", 403, kSpanish, false},
        {"Contains soysauce.", 408, kEnglish, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.group) + " / " +
                     std::to_string(c.language));
        EXPECT_EQ(NamesAllergenGroup(c.text, c.group, c.language), c.names);
    }
}

// A sentence that denies a group, or says the food is free of it, does not
// declare it, in any of the three languages; what it names before the denial,
// or in a sentence of its own, still counts.
TEST(AllergenTerms, ADenialDeclaresNothingInEachLanguage)
{
    const struct
    {
        const char* text;
        int group;
        int language;
        bool names;
    } cases[] = {
        {"Free of fish.", 403, kEnglish, false},
        {"Fish-free.", 403, kEnglish, false},
        {"Contains no fish.", 403, kEnglish, false},
        {"Does not contain fish or shellfish.", 404, kEnglish, false},
        {"Made without peanuts.", 406, kEnglish, false},
        {"Contains milk but not fish.", 403, kEnglish, false},
        {"Contains milk but not fish.", 401, kEnglish, true},
        {"Free of peanuts. Contains fish.", 403, kEnglish, true},
        {"Free of peanuts; contains fish.", 403, kEnglish, true},
        {"Contains fish. Contains peanuts.", 406, kEnglish, true},
        {"Sans poisson.", 403, kFrench, false},
        {"Ne contient pas de poisson.", 403, kFrench, false},
        {"Exempt de poisson.", 403, kFrench, false},
        {"Contient du lait, sans poisson.", 403, kFrench, false},
        {"Contient du lait, sans poisson.", 401, kFrench, true},
        {"Sans arachides. Contient Poisson.", 403, kFrench, true},
        {"Sin pescado.", 403, kSpanish, false},
        {"No contiene pescado.", 403, kSpanish, false},
        {"Libre de pescado.", 403, kSpanish, false},
        {"Contiene leche y no pescado.", 401, kSpanish, true},
        {"Contiene leche y no pescado.", 403, kSpanish, false},
        {"Sin cacahuate. Contiene pescado.", 403, kSpanish, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.group) + " / " +
                     std::to_string(c.language));
        EXPECT_EQ(NamesAllergenGroup(c.text, c.group, c.language), c.names);
    }
}

// A precaution names a group without saying the food holds it: a major
// allergen the recipe holds is declared only by a sentence that says it
// contains it, in each language, whatever sentence before or after says
// so of another. The program's own sentence, "Contains ... May also
// contain ..." and its French and Spanish, declares every group it lists:
// "May also contain" is how the label declares the groups that are not
// major allergens.
TEST(AllergenTerms, APrecautionDeclaresNothingButTheProgramsOwnSentenceDeclaresAll)
{
    const struct
    {
        const char* text;
        int group;
        int language;
        bool names;
    } cases[] = {
        {"Contains soybeans. May contain fish.", 403, kEnglish, false},
        {"Contains soybeans. May contain fish.", 408, kEnglish, true},
        {"Contains soybeans, may contain fish.", 403, kEnglish, false},
        {"May also contain fish.", 403, kEnglish, false},
        {"Might contain fish.", 403, kEnglish, false},
        {"Contains traces of fish.", 403, kEnglish, false},
        {"Made in a facility that also processes fish.", 403, kEnglish, false},
        {"May contain sesame.", 409, kEnglish, false},
        {"Contient du soja. Peut contenir du poisson.", 403, kFrench, false},
        {"Contient du soja. Peut contenir du poisson.", 408, kFrench, true},
        {"Pourrait contenir du poisson.", 403, kFrench, false},
        {"Peut également contenir du poisson.", 403, kFrench, false},
        {"Peut contenir des traces de poisson.", 403, kFrench, false},
        {"Contiene soya. Puede contener pescado.", 403, kSpanish, false},
        {"Contiene soya. Puede contener pescado.", 408, kSpanish, true},
        {"Puede contener trazas de pescado.", 403, kSpanish, false},
        {"Puede también contener pescado.", 403, kSpanish, false},
        {"Podría contener pescado.", 403, kSpanish, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.group) + " / " +
                     std::to_string(c.language));
        EXPECT_EQ(NamesAllergenGroup(c.text, c.group, c.language), c.names);
    }
    // The program's sentences for all thirteen groups, as it builds them
    // from the shipped descriptions.
    const struct
    {
        const char* text;
        int language;
    } built[] = {
        {"Contains Milk, Eggs, Fish, Crustacean Shellfish, Tree Nuts, Peanuts, Wheat, Soybeans. May also "
         "contain Sesame Seeds, Mustard, Sulphites, Molluscs, Gluten.",
         kEnglish},
        {"contains Milk, Eggs, Fish, Crustacean Shellfish, Tree Nuts, Peanuts, Wheat, Soybeans.\nmay also "
         "contain Sesame Seeds, Mustard, Sulphites, Molluscs, Gluten.",
         kEnglish},
        {"CONTIENT LAIT, OEUFS, POISSON, CRUSTACÉS, NOIX, ARACHIDES, BLÉ, SOJA. PEUT ÉGALEMENT CONTENIR "
         "GRAINES DE SÉSAME, MOUTARDE, SULFITES, MOLLUSQUES, GLUTEN.",
         kFrench},
        {"Contient Lait, Œufs, Poisson, Crustacés, Noix, Arachides, Blé, Soja. Peut également contenir "
         "Graines "
         "de sésame, Moutarde, Sulfites, Mollusques, Gluten.",
         kFrench},
        {"Contiene Leche, Huevo, Pescado, Crustáceos, Nueces, Cacahuate, Trigo, Soya. Puede también contener "
         "Ajonjolí, Mostaza, Sulfitos, Moluscos, Gluten.",
         kSpanish},
    };
    for (const auto& b : built)
        for (int group = 401; group <= 413; ++group) {
            SCOPED_TRACE(std::string(b.text) + " / " + std::to_string(group));
            EXPECT_TRUE(NamesAllergenGroup(b.text, group, b.language));
        }
}

// A text in another language than its slot's is told by the words only that
// language uses; a text of shared words alone (gluten, soja) or none tells
// nothing.
TEST(AllergenTerms, ATextOfAnotherLanguageIsToldByItsOwnWords)
{
    const struct
    {
        const char* text;
        int slot;
        int other;
    } cases[] = {
        {"Contains fish.", kFrench, kEnglish},
        {"Contains fish.", kSpanish, kEnglish},
        {"Contains fish.", kEnglish, 0},
        {"Contient du poisson.", kEnglish, kFrench},
        {"Contient du poisson.", kSpanish, kFrench},
        {"Contient du poisson.", kFrench, 0},
        {"Contiene pescado.", kEnglish, kSpanish},
        {"Contiene pescado.", kFrench, kSpanish},
        {"Contiene pescado.", kSpanish, 0},
        {"Gluten.", kFrench, 0},
        {"Soja.", kEnglish, 0},
        {"", kFrench, 0},
        {"Made by Acme.", kFrench, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.slot));
        EXPECT_EQ(OtherLanguageOfAllergenText(c.text, c.slot), c.other);
    }
}

} // namespace

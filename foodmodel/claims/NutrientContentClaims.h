#pragma once
// The nutrient content claims of a recipe (free, low, reduced, light, good
// source, high, more and their wordings) for the 28 claim nutrients of the
// US rules. The claims object decides from the recipe's values, and for the
// comparative claims from the values of a reference recipe, which claim each
// nutrient qualifies for; it keeps the claim the user chose for a nutrient
// and whether it is shown, stores those choices in BaseFoodContentClaim and
// builds the claim texts and the disclosure statement. A recipe owns one and
// hands itself as the food to every operation.
//
// Values are the food's values for its default amount without yield or loss
// adjustments; a missing value is negative. A reference value of -1 means
// there is none, so every comparative test fails.

#include "foundation/services/ProgressDisplay.h"
#include "platform/ado/Ado.h"

#include <array>
#include <map>
#include <string>

class CBaseFoodInterface;

// Claim levels 1 free, 2 low, 3 reduced, 4 light, 5 nutrient-specific
// statements, 6 high, 7 good source, 8 more: whether the food passes the
// tests of each. Any other level reads false.
class CClaimFlags
{
public:
    bool Get(int level) const { return level >= 1 && level <= 8 && m_flags[static_cast<std::size_t>(level)]; }
    void Set(int level, bool value)
    {
        if (level >= 1 && level <= 8)
            m_flags[static_cast<std::size_t>(level)] = value;
    }

private:
    std::array<bool, 9> m_flags{};
};

inline constexpr int kClaimNutrientCount = 28;
// The key of the claim nutrient at index 0..27 (the table order every list of
// claims follows); -1 outside.
int GetClaimNutrientKey(int index);
bool IsClaimNutrient(int nutrientKey);
// The 22 claim nutrients after the first six (protein onwards): the ones
// whose claims are good source, high and more, by fixed thresholds.
bool IsDailyValueClaimNutrient(int nutrientKey);
// The key of the claim code's group in UClaimOtherInfo (2, 52, 100, 150, 200,
// 250, 300 or 350); 0 above 355.
int GetClaimGroupKey(int code);

// The stored claim of one nutrient.
class CNutrientContentClaimItem
{
public:
    CNutrientContentClaimItem() = default;
    CNutrientContentClaimItem(int nutrientKey, bool showClaim, int contentClaimId, double referenceAmount)
        : m_nutrientKey(nutrientKey), m_showClaim(showClaim), m_contentClaimId(contentClaimId),
          m_referenceAmount(referenceAmount)
    {
    }

    int GetNutrientKey() const { return m_nutrientKey; }
    void SetNutrientKey(int key) { m_nutrientKey = key; }
    bool GetShowClaim() const { return m_showClaim; }
    void SetShowClaim(bool show) { m_showClaim = show; }
    int GetContentClaimId() const { return m_contentClaimId; }
    void SetContentClaimId(int code) { m_contentClaimId = code; }
    // The reference recipe's value when the claim was made; -1 for none.
    double GetReferenceAmount() const { return m_referenceAmount; }
    void SetReferenceAmount(double amount) { m_referenceAmount = amount; }
    // (-1, false, 0, -1).
    void Reset() { *this = CNutrientContentClaimItem(); }

    // A nutrient key; a code in 0..355; a shown claim has a code; a reference
    // amount is -1 or not negative.
    bool IsValid() const;

    friend bool operator==(const CNutrientContentClaimItem&, const CNutrientContentClaimItem&) = default;

private:
    int m_nutrientKey = -1;
    bool m_showClaim = false;
    int m_contentClaimId = 0;
    double m_referenceAmount = -1.0;
};

class CNutrientContentClaims
{
public:
    CNutrientContentClaims() = default;
    CNutrientContentClaims(const CNutrientContentClaims&) = default;
    CNutrientContentClaims& operator=(const CNutrientContentClaims&) = default;
    virtual ~CNutrientContentClaims() = default;

    // The flag, the claims and the whole reference (name, key, values).
    void CopyFrom(const CNutrientContentClaims& other) { *this = other; }

    // Special processing makes the free and low tests of calories, total fat
    // and saturated fat fail.
    bool GetHasSpecialProcessing() const { return m_hasSpecialProcessing; }
    void SetHasSpecialProcessing(bool value) { m_hasSpecialProcessing = value; }
    long GetReferenceRecipeKey() const { return m_referenceKey; }
    void SetReferenceRecipeKey(long key) { m_referenceKey = key; }
    std::string GetReferenceRecipeName() const { return m_referenceName; }

    // Reads the reference values of the stored reference key: with key -1
    // every claim nutrient's reference is -1 and the answer is true.
    // Otherwise the recipe is looked up by key (none, or more than one, is an
    // error), loaded through the food factory (the progress display goes to
    // its load), and its values of the 28 claim nutrients are kept. On
    // failure the error text says why, every reference value becomes -1 (no
    // comparative claim stands on stale values) and the answer is false.
    bool LoadReferenceRecipe(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress);
    // -1 without a reference recipe; otherwise the reference's value (0 for a
    // nutrient it has no value of).
    double GetClaimReferenceValue(int nutrientKey) const;
    // The stored item's reference amount, else GetClaimReferenceValue.
    double GetReferenceAmount(int nutrientKey) const;
    // Every claim nutrient's reference amount becomes its current reference
    // value.
    void RefreshReferenceAmounts();

    // The code of the first claim the food qualifies for (0 for none), the
    // flags of every level filled when given. A nutrient that is not a claim
    // nutrient answers 0 and leaves the flags alone.
    int EvaluateClaim(CBaseFoodInterface& food, int nutrientKey, CClaimFlags* flags = nullptr) const;
    // Gives each claim nutrient without an item one with the evaluated code
    // and the current reference value; existing items stay as they are.
    void EvaluateAllClaims(CBaseFoodInterface& food);
    // The sodium tests the claim lists offer extra wordings on: 35 mg or less,
    // and at least 50 % less than the reference.
    bool PassesVeryLowSodiumTest(CBaseFoodInterface& food) const;
    bool PassesHalfSodiumTest(CBaseFoodInterface& food) const;

    // True and a copy when the nutrient has an item; otherwise the item is
    // reset and the answer is false.
    bool GetClaimItem(int nutrientKey, CNutrientContentClaimItem& item) const;
    // The setters first give a nutrient without an item one with the
    // defaults (not shown, code 0, no reference amount).
    void SetShowClaim(int nutrientKey, bool show);
    void SetContentClaimId(int nutrientKey, int code);
    void SetReferenceAmount(int nutrientKey, double amount);
    int GetContentClaimId(int nutrientKey);
    // The wording of the stored code.
    std::string GetContentClaimText(int nutrientKey) const;
    const std::map<int, CNutrientContentClaimItem>& GetClaimItems() const { return m_claims; }

    // Whether the food still passes the level of the stored claim (a stored
    // code 0, or a code of no level for the nutrient, is never met).
    bool IsClaimStillMet(CBaseFoodInterface& food, int nutrientKey) const;
    // An item whose content equals what the evaluation gives now: not shown,
    // code 0 or the evaluated code, and no reference amount or the current
    // reference value. Such items are not stored.
    bool IsDefault(CBaseFoodInterface& food, const CNutrientContentClaimItem& item) const;

    // The printed wording of a code for a nutrient ("Fat Free", "Low Sodium",
    // "Good Source of Vitamin C").
    std::string BuildClaimText(int code, int nutrientKey) const;
    // One line "<nutrient>: <claim>\r\n" for each shown claim that is still
    // met, in claim-nutrient order; empty when none.
    std::string GetNutrientContentClaimsText(CBaseFoodInterface& food) const;
    // The sentence that tells readers to see the panel when total fat,
    // saturated fat, cholesterol or sodium exceeds its disclosure level;
    // empty when none does.
    std::string GetDisclosureStatement(CBaseFoodInterface& food) const;

    // A reference key of -1 or above 0, at most 28 items, every item valid.
    bool IsValid() const;

    // Reads the food's stored claims (invalid rows are dropped), then the
    // reference values; a failed reference load leaves its message in the
    // error text but does not fail the load. 0, or 1 with the cause and
    // " CNutrientContentClaims::LoadClaims " appended.
    int LoadClaims(CBaseFoodInterface& food, _ConnectionPtr connection, std::string& error,
                   CIProgressDisplay* progress);
    // Rewrites the food's claim rows: one per valid item that is not a
    // default item. 0, or 1 with the cause, " CNutrientContentClaims::SaveClaims "
    // and the connection's error list appended.
    int SaveClaims(CBaseFoodInterface& food, _ConnectionPtr connection, std::string& error);
    // The further information of a claim group for a nutrient (group 350:
    // the one text of every nutrient); kind 0 the rich-text form, 1 the plain
    // one. The text is empty when there is none. 0, or 1 with the cause.
    static int LoadClaimOtherInfo(_ConnectionPtr connection, int nutrientKey, int claimGroupKey, int kind,
                                  std::string& text, std::string& error);

private:
    CNutrientContentClaimItem& ItemFor(int nutrientKey);
    void ClearReferenceValues();

    bool m_hasSpecialProcessing = false;
    std::map<int, CNutrientContentClaimItem> m_claims;
    std::string m_referenceName;
    long m_referenceKey = -1;
    std::map<int, double> m_referenceValues;
};

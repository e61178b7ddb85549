-- Korvana database schema.
--
-- One file for SQLite and PostgreSQL: only the syntax both accept, unquoted
-- identifiers (PostgreSQL folds them to lower case, SQLite compares them
-- without case), no collations. The declared type of a column is the value
-- type the typed field readers expect:
--   SMALLINT  16-bit integers (every column the program reads as a short)
--   INTEGER   32-bit integers (keys, codes, counts)
--   FLOAT     doubles (amounts, weights, nutrient values; maker values packed)
--   BOOLEAN   flags
--   TIMESTAMP dates, stored as UTC
--   TEXT      texts (UTF-8; length limits are the program's)
--   BYTEA     binary data
-- "RowId AUTOKEY" is a surrogate key assigned by the database where the rows
-- have no key of their own, so that updatable recordsets can write back and
-- list order can be kept; the data-access layer turns AUTOKEY into each
-- backend's auto-assigned integer primary key.
--
-- Keys below 2,000,000 belong to the reference data shipped with the
-- database; records created by users get random keys of at least 2,000,000.
--
-- Foreign keys follow the item deletes: child rows go before their parent,
-- so every delete routine already removes them in an order the keys accept.
-- Nothing cascades; a delete that would orphan rows fails instead.


-- ===========================================================================
-- Foods: the base-food tables shared by ingredients, recipes, labels, persons
-- ===========================================================================

CREATE TABLE BaseFoodName (
    PrimaryKey INTEGER NOT NULL PRIMARY KEY,
    NutrientRefNum INTEGER,
    IngStmtKey INTEGER,
    Description TEXT,
    UlvoCode INTEGER,
    USDACode INTEGER,
    Type SMALLINT,
    ProductKey INTEGER,
    SupplierKey INTEGER,
    OwnerId INTEGER,
    CreateDate TIMESTAMP,
    ModifyDate TIMESTAMP,
    -- Who wrote the change ModifyDate stamps, and with what: the database
    -- login, and the program or tool with the command ("Korvana",
    -- "korvana-db (an import)"), so that a window refused a save over it can
    -- name them. Databases made before these columns gain them when opened
    -- (daxLayer::UpgradeSchema); their older stamps name nobody.
    ModifiedBy TEXT,
    ModifiedWith TEXT
);
CREATE INDEX IX_BaseFoodName_Description ON BaseFoodName (Description);
-- The duplicate-name checks compare names without letter case; this index
-- holds the names folded as those checks fold them, so that a check seeks
-- instead of folding every stored name. (Databases made before it and the
-- other folded indexes get them when they are opened: daxLayer::UpgradeSchema.)
-- On SQLite, whose lower() folds ASCII only, the connection replaces each of
-- these indexes by one on a stored folded copy of the name (a column it adds
-- and keeps): ado::sql::FoldedColumns.
CREATE INDEX IX_BaseFoodName_FoldedDescription ON BaseFoodName (LOWER(Description));
CREATE INDEX IX_BaseFoodName_NutrientRefNum ON BaseFoodName (NutrientRefNum);
CREATE INDEX IX_BaseFoodName_IngStmtKey ON BaseFoodName (IngStmtKey);
CREATE INDEX IX_BaseFoodName_UlvoCode ON BaseFoodName (UlvoCode);
-- Name searches scan the names of the items of some types, often from a key
-- on (user-added items): this index holds all they test, so the scan reads
-- the index alone and visits a row only when its name matches.
CREATE INDEX IX_BaseFoodName_TypeKeyDescription ON BaseFoodName (Type, PrimaryKey, Description);

-- Stored nutrient values, shared by the foods with the same reference number.
-- Values of the maker's nutrients of the maker's foods are packed integer
-- codes held in the double column; all other values are plain numbers.
CREATE TABLE BaseFoodNutrientData (
    NutrientRefNum INTEGER NOT NULL,
    NutrientKey INTEGER NOT NULL,
    NutrientValue FLOAT,
    PRIMARY KEY (NutrientRefNum, NutrientKey)
);
CREATE INDEX IX_BaseFoodNutrientData_NutrientKey ON BaseFoodNutrientData (NutrientKey);

CREATE TABLE BaseFoodMeasure (
    RowId AUTOKEY,
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    YieldKey INTEGER,
    Quantity FLOAT,
    MeasureKey INTEGER,
    Weight FLOAT,
    UserAdded BOOLEAN DEFAULT FALSE,
    IsServingSize BOOLEAN DEFAULT FALSE
);
CREATE INDEX IX_BaseFoodMeasure_PrimaryKey ON BaseFoodMeasure (PrimaryKey);

CREATE TABLE BaseFoodCookedYield (
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    YieldKey INTEGER NOT NULL,
    PercentRefuse SMALLINT,
    CookedYield SMALLINT,
    PRIMARY KEY (PrimaryKey, YieldKey)
);

CREATE TABLE BaseFoodCost (
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    YieldKey INTEGER NOT NULL,
    Quantity FLOAT,
    MeasureKey INTEGER,
    Cost FLOAT,
    PRIMARY KEY (PrimaryKey, YieldKey)
);

-- The dictionary of common names; compared case- and accent-sensitively.
CREATE TABLE BaseFoodCommonName (
    CommonNameKey AUTOKEY,
    CommonName TEXT NOT NULL UNIQUE
);

CREATE TABLE BaseFoodCommonNameBridge (
    PrimaryKey INTEGER NOT NULL PRIMARY KEY REFERENCES BaseFoodName (PrimaryKey),
    CommonNameKey INTEGER NOT NULL REFERENCES BaseFoodCommonName (CommonNameKey)
);

-- A user code belongs to one food; the database refuses a second holder.
CREATE TABLE BaseFoodUserCode (
    PrimaryKey INTEGER NOT NULL PRIMARY KEY REFERENCES BaseFoodName (PrimaryKey),
    UserCode TEXT NOT NULL UNIQUE
);

CREATE TABLE BaseFoodGlycemicIndex (
    NutrientRefNum INTEGER NOT NULL PRIMARY KEY,
    GlycemicIndex FLOAT
);

CREATE TABLE BaseFoodMemo (
    PrimaryKey INTEGER NOT NULL PRIMARY KEY REFERENCES BaseFoodName (PrimaryKey),
    Memo TEXT
);

CREATE TABLE BaseFoodBarcode (
    PrimaryKey INTEGER NOT NULL PRIMARY KEY REFERENCES BaseFoodName (PrimaryKey),
    FormatCode INTEGER,
    Barcode TEXT,
    ScalingFactor FLOAT,
    LeftMargin FLOAT,
    TopMargin FLOAT,
    RightMargin FLOAT,
    BottomMargin FLOAT,
    StartingWidth FLOAT,
    StartingHeight FLOAT,
    FontDescriptionManufacturerProductCode TEXT,
    FontDescriptionProductTypeChecksum TEXT,
    TopText TEXT,
    BottomText TEXT,
    FontDescriptionTopText TEXT,
    FontDescriptionBottomText TEXT,
    TopTextOrientation SMALLINT,
    BottomTextOrientation SMALLINT
);

CREATE TABLE DocumentAuditTrail (
    RowId AUTOKEY,
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    OwnerName TEXT,
    ModifyDate TIMESTAMP,
    Comment TEXT
);
CREATE INDEX IX_DocumentAuditTrail_PrimaryKey ON DocumentAuditTrail (PrimaryKey);

-- Retired maker foods and the foods that replace them.
CREATE TABLE BaseFoodSubstitutions (
    RetiredPrimaryKey INTEGER NOT NULL PRIMARY KEY,
    SubstitutePrimaryKey INTEGER
);

-- Ingredient statements, one row per statement and language (1 English,
-- 2 French, 3 Spanish); foods refer to them through BaseFoodName.IngStmtKey.
CREATE TABLE BaseFoodIngredientStatement (
    IngStmtKey INTEGER NOT NULL,
    LanguageEnum INTEGER NOT NULL,
    IngStmtAltName TEXT,
    IngStmtText TEXT,
    UserAdded BOOLEAN DEFAULT FALSE,
    PRIMARY KEY (IngStmtKey, LanguageEnum)
);
CREATE INDEX IX_BaseFoodIngredientStatement_AltName ON BaseFoodIngredientStatement (IngStmtAltName);


-- ===========================================================================
-- Search keywords
-- ===========================================================================

CREATE TABLE UKeywordInfo (
    KeywordKey INTEGER NOT NULL PRIMARY KEY,
    Name TEXT
);
CREATE INDEX IX_UKeywordInfo_Name ON UKeywordInfo (Name);
-- Saving an item looks each word of its name up without letter case.
CREATE INDEX IX_UKeywordInfo_FoldedName ON UKeywordInfo (LOWER(Name));

CREATE TABLE BaseFoodKeyword (
    RowId AUTOKEY,
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    KeywordKey INTEGER NOT NULL,
    Priority INTEGER
);
CREATE INDEX IX_BaseFoodKeyword_PrimaryKey ON BaseFoodKeyword (PrimaryKey);
CREATE INDEX IX_BaseFoodKeyword_KeywordKey ON BaseFoodKeyword (KeywordKey);

CREATE TABLE UAbbreviationsBridge (
    RowId AUTOKEY,
    AbbrevName TEXT NOT NULL,
    FullName TEXT
);
CREATE INDEX IX_UAbbreviationsBridge_AbbrevName ON UAbbreviationsBridge (AbbrevName);
-- Saving an item looks each word of its name up without letter case.
CREATE INDEX IX_UAbbreviationsBridge_FoldedAbbrevName ON UAbbreviationsBridge (LOWER(AbbrevName));


-- ===========================================================================
-- Groups, allergens and security groups
-- ===========================================================================

-- Group types: 1 ingredient and recipe groups, 2 groups for every kind of
-- item, 3 person groups, 4 security groups, 5 allergens, 6 unused. A name is
-- unique within its type.
CREATE TABLE UBaseFoodGroupInfo (
    GroupKey INTEGER NOT NULL PRIMARY KEY,
    Name TEXT NOT NULL,
    IsHeading BOOLEAN DEFAULT FALSE,
    GroupType SMALLINT,
    UNIQUE (GroupType, Name)
);

-- One row per parent link; top-level groups have none. A group has at most
-- one parent.
CREATE TABLE UBaseFoodGroupTree (
    TableKey AUTOKEY,
    ParentKey INTEGER NOT NULL,
    ChildKey INTEGER NOT NULL UNIQUE REFERENCES UBaseFoodGroupInfo (GroupKey)
);
CREATE INDEX IX_UBaseFoodGroupTree_ParentKey ON UBaseFoodGroupTree (ParentKey);

CREATE TABLE UAllergenText (
    GroupKey INTEGER NOT NULL REFERENCES UBaseFoodGroupInfo (GroupKey),
    LanguageEnum INTEGER NOT NULL,
    Description TEXT,
    PRIMARY KEY (GroupKey, LanguageEnum)
);

CREATE TABLE BaseFoodGroup (
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    GroupKey INTEGER NOT NULL REFERENCES UBaseFoodGroupInfo (GroupKey),
    PRIMARY KEY (PrimaryKey, GroupKey)
);
CREATE INDEX IX_BaseFoodGroup_GroupKey ON BaseFoodGroup (GroupKey);

-- Database-wide security settings: one row.
CREATE TABLE USecurity (
    RowId AUTOKEY,
    IsEnabled BOOLEAN DEFAULT FALSE,
    DefaultAccessLevel SMALLINT
);

-- Groups that the items created by a role's members get by default.
CREATE TABLE DefaultSecurityGroup (
    GroupID INTEGER NOT NULL REFERENCES UBaseFoodGroupInfo (GroupKey),
    RoleName TEXT NOT NULL,
    PRIMARY KEY (GroupID, RoleName)
);
CREATE INDEX IX_DefaultSecurityGroup_RoleName ON DefaultSecurityGroup (RoleName);

-- Permission of a role on a group: 0 blocked, 1 read-only, 2 full access.
CREATE TABLE GroupPermissions (
    GroupID INTEGER NOT NULL REFERENCES UBaseFoodGroupInfo (GroupKey),
    RoleName TEXT NOT NULL,
    Permission INTEGER,
    PRIMARY KEY (GroupID, RoleName)
);

-- Database users, roles and role memberships where the backend has no users
-- of its own (SQLite); PostgreSQL answers from its real roles and leaves these
-- empty. The owner is the user who created the database.
CREATE TABLE SecurityUser (
    UserName TEXT NOT NULL PRIMARY KEY,
    IsLogin BOOLEAN DEFAULT TRUE,
    IsOwner BOOLEAN DEFAULT FALSE
);

CREATE TABLE SecurityRole (
    RoleName TEXT NOT NULL PRIMARY KEY
);

CREATE TABLE SecurityRoleMember (
    RoleName TEXT NOT NULL REFERENCES SecurityRole (RoleName),
    UserName TEXT NOT NULL REFERENCES SecurityUser (UserName),
    PRIMARY KEY (RoleName, UserName)
);
CREATE INDEX IX_SecurityRoleMember_UserName ON SecurityRoleMember (UserName);


-- ===========================================================================
-- HACCP reference tree and the selections of recipes
-- ===========================================================================

-- Item texts, one row per distinct name.
CREATE TABLE HACCP (
    HACCPtxtID INTEGER NOT NULL PRIMARY KEY,
    Name TEXT NOT NULL UNIQUE
);

-- HACCP types: 1 and 2.
CREATE TABLE URecipeHACCPInfo (
    HACCPKey INTEGER NOT NULL PRIMARY KEY,
    IsHeading BOOLEAN DEFAULT FALSE,
    HACCPType SMALLINT,
    HACCPtxtID INTEGER
);

CREATE TABLE URecipeHACCPTree (
    TableKey AUTOKEY,
    ParentKey INTEGER NOT NULL,
    ChildKey INTEGER NOT NULL REFERENCES URecipeHACCPInfo (HACCPKey)
);
CREATE INDEX IX_URecipeHACCPTree_ParentKey ON URecipeHACCPTree (ParentKey);
CREATE INDEX IX_URecipeHACCPTree_ChildKey ON URecipeHACCPTree (ChildKey);

-- Selected HACCP points of a recipe; read back in insertion order.
CREATE TABLE BaseFoodHACCP (
    RowId AUTOKEY,
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    HACCPKey INTEGER NOT NULL
);
CREATE INDEX IX_BaseFoodHACCP_PrimaryKey ON BaseFoodHACCP (PrimaryKey);
CREATE INDEX IX_BaseFoodHACCP_HACCPKey ON BaseFoodHACCP (HACCPKey);


-- ===========================================================================
-- Recipes
-- ===========================================================================

CREATE TABLE Recipe (
    RecipeKey INTEGER NOT NULL PRIMARY KEY REFERENCES BaseFoodName (PrimaryKey),
    HACCPHeadingLevel SMALLINT,
    UseStaticIngrStmt BOOLEAN DEFAULT FALSE,
    UseStaticAllergenStmt BOOLEAN DEFAULT FALSE,
    UseStaticAdditionalAllergenStmt BOOLEAN DEFAULT FALSE,
    HasSpecialProcessing BOOLEAN DEFAULT FALSE,
    ReferenceAmtRecipeKey INTEGER,
    PreparationTime TEXT,
    CookTime TEXT,
    CookTemperature TEXT,
    CookMethod TEXT,
    PanSize TEXT,
    PreparationInstructions TEXT,
    -- The recipe's foods when the user confirmed each language's typed
    -- ingredient statement: a line per food, its language, a tab, its name.
    IngrStmtFoods TEXT
);

-- The items refer to their foods by key without a foreign key: an item whose
-- food is gone loads as an item without data.
CREATE TABLE RecipeItem (
    RowId AUTOKEY,
    RecipeItemKey INTEGER NOT NULL,
    RecipeKey INTEGER NOT NULL REFERENCES Recipe (RecipeKey),
    ItemName TEXT,
    ItemUlvoCode INTEGER,
    ItemDataType INTEGER,
    ItemYieldKey INTEGER,
    ItemKey INTEGER,
    ItemNote TEXT,
    Quantity FLOAT,
    QuantityText TEXT,
    MeasureKey INTEGER,
    DisplayOrder INTEGER,
    IngredientStatementStyle INTEGER
);
CREATE INDEX IX_RecipeItem_RecipeKey ON RecipeItem (RecipeKey);
CREATE INDEX IX_RecipeItem_ItemKey ON RecipeItem (ItemKey, ItemYieldKey);
CREATE INDEX IX_RecipeItem_RecipeItemKey ON RecipeItem (RecipeItemKey);

-- Adjustment types 0 moisture, 1 fat, 2 processing; classes 0 amount lost,
-- 1 target percentage; measure -2 for a percentage.
CREATE TABLE RecipeYieldAdjustment (
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    AdjustmentType SMALLINT NOT NULL,
    AdjustmentClass SMALLINT,
    AdjustmentMeasure SMALLINT,
    AdjustmentValue FLOAT,
    PRIMARY KEY (PrimaryKey, AdjustmentType)
);

-- Stored allergen statement of a recipe per language: the contains sentence,
-- "|" and the may-also-contain sentence.
CREATE TABLE RecipeAllergenStatement (
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    LanguageEnum SMALLINT NOT NULL,
    AllergenStatement TEXT,
    -- Whose the "Contains " and the "May also contain " sentence are: 1 typed,
    -- 0 left as the program built it, NULL or -1 not known (an older version's row).
    UserAdded SMALLINT,
    AdditionalUserAdded SMALLINT,
    PRIMARY KEY (PrimaryKey, LanguageEnum)
);

CREATE TABLE BaseFoodContentClaim (
    RowId AUTOKEY,
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    NutrientKey INTEGER,
    ShowClaim BOOLEAN DEFAULT FALSE,
    ContentClaimId INTEGER,
    ReferenceAmount FLOAT
);
CREATE INDEX IX_BaseFoodContentClaim_PrimaryKey ON BaseFoodContentClaim (PrimaryKey);

-- Fat formulator blends; FatBlendType set for low-fat, high-fat and water.
CREATE TABLE FatFormulatorItems (
    FatBlendKey INTEGER NOT NULL PRIMARY KEY,
    FatBlendName TEXT,
    FatBlendType BOOLEAN DEFAULT FALSE,
    LowFatItemId INTEGER,
    HighFatItemId INTEGER,
    WaterItemId INTEGER
);


-- ===========================================================================
-- Labels: options, page layouts, items, supplement data
-- ===========================================================================

-- One row per label or recipe and kind of label object (1 to 11).
CREATE TABLE LabelPageLayout (
    RowId AUTOKEY,
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    LabelObjectType INTEGER,
    LabelObjectTop FLOAT,
    LabelObjectLeft FLOAT,
    LabelObjectWidth FLOAT,
    LabelObjectHeight FLOAT,
    HideLabelObject BOOLEAN DEFAULT FALSE,
    HideLabelObjectFrame BOOLEAN DEFAULT FALSE,
    AutoSizeHeight BOOLEAN DEFAULT FALSE,
    LabelObjectFont TEXT
);
CREATE INDEX IX_LabelPageLayout_PrimaryKey ON LabelPageLayout (PrimaryKey);
CREATE INDEX IX_LabelPageLayout_LabelObjectType ON LabelPageLayout (LabelObjectType);

-- Selected option values (the current form): one row per value. Option 513
-- holds the country and 514 the label type (rule 2, data type 5).
CREATE TABLE LabelOptionSelected (
    RowId AUTOKEY,
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    RuleKey INTEGER,
    OptionKey INTEGER,
    OptionDataType INTEGER,
    NutrientKey INTEGER,
    OptionData TEXT
);
CREATE INDEX IX_LabelOptionSelected_PrimaryKey ON LabelOptionSelected (PrimaryKey);

-- Voluntary nutrients of a label, in list order.
CREATE TABLE LabelOptionNutrient (
    RowId AUTOKEY,
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    NutrientKey INTEGER
);
CREATE INDEX IX_LabelOptionNutrient_PrimaryKey ON LabelOptionNutrient (PrimaryKey);

CREATE TABLE LabelOptionNutrientComment (
    RowId AUTOKEY,
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    NutrientKey INTEGER,
    Comment TEXT
);
CREATE INDEX IX_LabelOptionNutrientComment_PrimaryKey ON LabelOptionNutrientComment (PrimaryKey);

CREATE TABLE LabelOptionLanguage (
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    LanguageEnum SMALLINT NOT NULL,
    ServingSize TEXT,
    ServingsPerContainer TEXT,
    AlternateHeading TEXT,
    PRIMARY KEY (PrimaryKey, LanguageEnum)
);

-- The older wide form of a label's options: one row per label, still read
-- and removed on the next save, never written.
CREATE TABLE LabelOption (
    PrimaryKey INTEGER NOT NULL PRIMARY KEY REFERENCES BaseFoodName (PrimaryKey),
    CountryKey INTEGER,
    StyleFormat INTEGER,
    LabelElementType INTEGER,
    FootnoteOrientation SMALLINT,
    PrimaryLanguageEnum SMALLINT,
    SecondaryLanguageEnum SMALLINT,
    AvailableOption1 SMALLINT,
    AvailableOption2 SMALLINT,
    AvailableOption3 SMALLINT,
    AvailableOption4 SMALLINT,
    FirstColPercent SMALLINT,
    NutrFactsAreaPercent SMALLINT,
    SpacingWidth FLOAT,
    WrapTextPercent SMALLINT,
    ProgramCalculatesLabelSize BOOLEAN,
    HideInsignificantFootnote BOOLEAN,
    CalcPercentDVFromRaw BOOLEAN,
    HideGramWeight BOOLEAN,
    Bilingual BOOLEAN,
    NoBoldingLinear BOOLEAN,
    ShowStandardFootnote BOOLEAN,
    ShowProteinPercentDV BOOLEAN,
    HideServingsPerContainer BOOLEAN,
    VitMinPercentInColumn BOOLEAN,
    Hide449Footnote BOOLEAN,
    HideVitsACCalciumIron BOOLEAN,
    UseAbbreviations BOOLEAN,
    RR_US_Calories SMALLINT,
    RR_US_CaloriesFromFat SMALLINT,
    RR_US_Cholesterol SMALLINT,
    RR_US_Carbohydrates SMALLINT,
    RR_US_OtherCarbohydrates SMALLINT,
    RR_US_Sugars SMALLINT,
    RR_US_Protein SMALLINT,
    RR_US_VitaminsAndMinerals SMALLINT,
    RR_US_FiberDietary SMALLINT,
    RR_US_FiberSoluble SMALLINT,
    RR_US_FiberInsoluble SMALLINT,
    RR_Canada_Calories SMALLINT,
    RR_Canada_CaloriesFromFat SMALLINT,
    RR_Canada_CaloriesFromSatFatPlusTransFat SMALLINT,
    RR_Canada_TotalFat SMALLINT,
    RR_Canada_SatFat SMALLINT,
    RR_Canada_TransFat SMALLINT,
    RR_Canada_Cholesterol SMALLINT,
    RR_Canada_Potassium SMALLINT,
    RR_Canada_Sodium SMALLINT,
    RR_Canada_VitaminsAndMinerals SMALLINT,
    DO_US_Calories SMALLINT,
    DO_US_CaloriesFromFat SMALLINT,
    DO_US_Fat SMALLINT,
    DO_US_FatSat SMALLINT,
    DO_US_FatPoly SMALLINT,
    DO_US_FatMono SMALLINT,
    DO_US_Carbohydrate SMALLINT,
    DO_US_ProteinQualityScore FLOAT,
    VO_US_ProteinScorePER FLOAT,
    DO_Canada_ServingSize SMALLINT,
    DO_Canada_PercentDVFootnote SMALLINT,
    DO_Canada_Calories SMALLINT,
    DO_Canada_TotalFat SMALLINT,
    DO_Canada_SatFat SMALLINT,
    DO_Canada_TransFat SMALLINT,
    DO_Canada_SatFatPlusTransFat SMALLINT,
    DO_Canada_Carbohydrate SMALLINT,
    DO_Canada_Fibre SMALLINT,
    DO_Canada_Vitamins SMALLINT,
    DO_Canada_ServingsPerContainer SMALLINT,
    DO_Canada_Kilojoules SMALLINT,
    DO_Canada_CalsFromFat SMALLINT,
    DO_Canada_CalsFromSatFatPlusTransFattyAcids SMALLINT,
    DO_Canada_PolyUnsatFatAcids SMALLINT,
    DO_Canada_Omega6PolySatFatAcids SMALLINT,
    DO_Canada_Omega3PolySatFatAcids SMALLINT,
    DO_Canada_MonoUnsatFatAcids SMALLINT,
    DO_Canada_SolubleFiber SMALLINT,
    DO_Canada_InSolubleFiber SMALLINT,
    DO_Canada_SugarAlcohols SMALLINT,
    DO_Canada_Thiamin SMALLINT,
    DO_Canada_Riboflavin SMALLINT,
    DO_Canada_PantothenicAcid SMALLINT
);

-- Items of a label (data type 18): one per food the label shows.
CREATE TABLE LabelItem (
    RowId AUTOKEY,
    LabelItemKey INTEGER NOT NULL,
    LabelKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    BaseFoodKey INTEGER,
    BaseFoodType INTEGER,
    OverrideRecipeSettings BOOLEAN DEFAULT FALSE,
    HideServingSizeGramWeight BOOLEAN DEFAULT FALSE,
    Quantity FLOAT,
    MeasureKey INTEGER,
    DisplayOrder INTEGER
);
CREATE INDEX IX_LabelItem_LabelKey ON LabelItem (LabelKey);
CREATE INDEX IX_LabelItem_LabelItemKey ON LabelItem (LabelItemKey);

-- Per-language texts of a label item; PrimaryKey is the label item's key.
CREATE TABLE LabelItemLanguage (
    PrimaryKey INTEGER NOT NULL,
    LabelKey INTEGER,
    LanguageEnum SMALLINT NOT NULL,
    ServingSize TEXT,
    ServingsPerContainer TEXT,
    AlternateHeading TEXT,
    PRIMARY KEY (PrimaryKey, LanguageEnum)
);
CREATE INDEX IX_LabelItemLanguage_LabelKey ON LabelItemLanguage (LabelKey);

CREATE TABLE SupplementLabel (
    SupplementLabelKey INTEGER NOT NULL PRIMARY KEY,
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey)
);
CREATE INDEX IX_SupplementLabel_PrimaryKey ON SupplementLabel (PrimaryKey);

-- Supplement-facts elements; columns a kind does not write keep these
-- defaults.
CREATE TABLE SupplementLabelItem (
    SupplementLabelItemKey INTEGER NOT NULL PRIMARY KEY,
    SupplementLabelKey INTEGER NOT NULL,
    SupplementLabelItemParentKey INTEGER DEFAULT -1,
    SupplementTypeFlag SMALLINT,
    NutrientOrder SMALLINT,
    UnitOfMeasureOverride SMALLINT,
    NutrientKey INTEGER,
    BlendKey INTEGER DEFAULT -1,
    NutrientNameIsBold BOOLEAN DEFAULT FALSE,
    ShowLinearProprietaryBlend BOOLEAN DEFAULT FALSE,
    IndentLevel SMALLINT DEFAULT 0,
    HideAmount BOOLEAN DEFAULT FALSE,
    HidePercentDV BOOLEAN DEFAULT FALSE,
    BlendNameOverride TEXT,
    LinearTextOverride TEXT,
    LinearTextSpansAllColumns BOOLEAN DEFAULT FALSE
);
CREATE INDEX IX_SupplementLabelItem_SupplementLabelKey ON SupplementLabelItem (SupplementLabelKey);
CREATE INDEX IX_SupplementLabelItem_NutrientKey ON SupplementLabelItem (NutrientKey);

-- Shared descriptions of supplement elements, per language.
CREATE TABLE SupplementLabelDescription (
    SupplementLabelDescriptionKey INTEGER NOT NULL PRIMARY KEY,
    Description TEXT,
    LanguageEnum SMALLINT,
    SupplementTypeFlag SMALLINT,
    NutrientKey INTEGER,
    BlendKey INTEGER
);

CREATE TABLE SupplementLabelItemDescriptionBridge (
    TableKey AUTOKEY,
    SupplementLabelItemKey INTEGER NOT NULL,
    SupplementLabelDescriptionKey INTEGER NOT NULL
);
CREATE INDEX IX_SupplementLabelItemDescriptionBridge_Item
    ON SupplementLabelItemDescriptionBridge (SupplementLabelItemKey);
CREATE INDEX IX_SupplementLabelItemDescriptionBridge_Description
    ON SupplementLabelItemDescriptionBridge (SupplementLabelDescriptionKey);


-- ===========================================================================
-- Persons and their logs
-- ===========================================================================

CREATE TABLE Person (
    PrimaryKey INTEGER NOT NULL PRIMARY KEY REFERENCES BaseFoodName (PrimaryKey),
    FirstName TEXT,
    LastName TEXT,
    AgeInMonths FLOAT,
    HeightInCms FLOAT,
    CurrentWeightInKgs FLOAT,
    DesiredWeightInKgs FLOAT,
    GainLossWeight FLOAT,
    GainLossIsGain SMALLINT,
    ActivityLevelKey SMALLINT,
    GenderKey SMALLINT,
    RecommendationMethod SMALLINT,
    PercentProtein SMALLINT,
    PercentCarb SMALLINT,
    PercentFat SMALLINT,
    PercentFatSat SMALLINT,
    PercentFatMono SMALLINT,
    PercentFatPoly SMALLINT,
    CalcProteinByWeight SMALLINT,
    AddressLine1 TEXT,
    AddressLine2 TEXT,
    City TEXT,
    State TEXT,
    ZIPCode TEXT,
    Country TEXT,
    Phone TEXT,
    Fax TEXT,
    Email TEXT,
    BirthDate TIMESTAMP,
    PhysicianNames TEXT,
    Allergies TEXT,
    DietaryRestrictions TEXT
);
CREATE INDEX IX_Person_Name ON Person (LastName, FirstName);

CREATE TABLE PersonRecommendations (
    PrimaryKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    NutrientKey INTEGER NOT NULL,
    NutrientValue FLOAT,
    PRIMARY KEY (PrimaryKey, NutrientKey)
);

CREATE TABLE PersonTracking (
    RowId AUTOKEY,
    PersonKey INTEGER NOT NULL REFERENCES BaseFoodName (PrimaryKey),
    CreateDate TIMESTAMP,
    Notes TEXT,
    Medications TEXT,
    Weight FLOAT,
    BPSystolic INTEGER,
    BPDiastolic INTEGER,
    GlucoseVenous FLOAT,
    GlucoseCapillary FLOAT,
    HgbA1c FLOAT,
    Albumin FLOAT,
    Transferrin FLOAT,
    Hemoglobin FLOAT,
    Hematocrit FLOAT,
    Iron FLOAT,
    Ferritin FLOAT,
    TIBC FLOAT,
    MCV FLOAT,
    Sodium FLOAT,
    Potassium FLOAT,
    CholesterolTotal FLOAT,
    CholesterolHDL FLOAT,
    CholesterolLDL FLOAT,
    Triglycerides FLOAT,
    AlkalinePhosphatase FLOAT,
    AST FLOAT,
    ALT FLOAT,
    BUN FLOAT,
    Creatinine FLOAT
);
CREATE INDEX IX_PersonTracking_PersonKey ON PersonTracking (PersonKey);

-- A person's diet log carries the person's key.
CREATE TABLE DietLog (
    DietLogKey INTEGER NOT NULL PRIMARY KEY REFERENCES BaseFoodName (PrimaryKey),
    Name TEXT
);

CREATE TABLE DietLogItem (
    RowId AUTOKEY,
    DietLogItemKey INTEGER NOT NULL,
    DietLogKey INTEGER NOT NULL,
    IntakeKey INTEGER,
    IntakeName TEXT,
    IncludeInAnalysis BOOLEAN DEFAULT TRUE
);
CREATE INDEX IX_DietLogItem_DietLogKey ON DietLogItem (DietLogKey);

CREATE TABLE Intake (
    IntakeKey INTEGER NOT NULL PRIMARY KEY,
    IntakeName TEXT,
    CreateDate TIMESTAMP,
    ModifyDate TIMESTAMP
);

CREATE TABLE IntakeItem (
    RowId AUTOKEY,
    IntakeItemKey INTEGER NOT NULL,
    IntakeKey INTEGER NOT NULL,
    MealKey INTEGER,
    MealKeyType INTEGER
);
CREATE INDEX IX_IntakeItem_IntakeKey ON IntakeItem (IntakeKey);

CREATE TABLE Meal (
    MealKey INTEGER NOT NULL PRIMARY KEY,
    MealKeyType INTEGER
);

CREATE TABLE MealItem (
    RowId AUTOKEY,
    MealItemKey INTEGER NOT NULL,
    MealKey INTEGER NOT NULL,
    MealKeyType INTEGER,
    ItemName TEXT,
    ItemUlvoCode INTEGER,
    ItemDataType INTEGER,
    ItemYieldKey INTEGER,
    ItemKey INTEGER,
    ItemNote TEXT,
    Quantity FLOAT,
    QuantityText TEXT,
    MeasureKey INTEGER,
    DisplayOrder INTEGER
);
CREATE INDEX IX_MealItem_MealKey ON MealItem (MealKey);
CREATE INDEX IX_MealItem_ItemKey ON MealItem (ItemKey, ItemYieldKey);

-- Items of menu plans; only counted by the search and replace.
CREATE TABLE MenuPlanMealItem (
    RowId AUTOKEY,
    MenuPlanKey INTEGER,
    ItemDataType INTEGER,
    ItemYieldKey INTEGER,
    ItemKey INTEGER
);
CREATE INDEX IX_MenuPlanMealItem_ItemKey ON MenuPlanMealItem (ItemKey, ItemYieldKey);

CREATE TABLE ExerciseLog (
    ExerciseLogKey INTEGER NOT NULL PRIMARY KEY REFERENCES BaseFoodName (PrimaryKey),
    ExerciseLogName TEXT
);

CREATE TABLE ExerciseLogItem (
    RowId AUTOKEY,
    ExerciseLogItemKey INTEGER NOT NULL,
    ExerciseLogKey INTEGER NOT NULL,
    ExerciseDayKey INTEGER,
    ExerciseDayName TEXT
);
CREATE INDEX IX_ExerciseLogItem_ExerciseLogKey ON ExerciseLogItem (ExerciseLogKey);

CREATE TABLE ExerciseDay (
    ExerciseDayKey INTEGER NOT NULL PRIMARY KEY,
    ExerciseDayName TEXT,
    CreateDate TIMESTAMP,
    ModifyDate TIMESTAMP
);

CREATE TABLE ExerciseDayItem (
    RowId AUTOKEY,
    ExerciseDayItemKey INTEGER NOT NULL,
    ExerciseDayKey INTEGER NOT NULL,
    ActivityKey INTEGER,
    ActivityName TEXT,
    DurationMinutes INTEGER,
    DisplayOrder INTEGER
);
CREATE INDEX IX_ExerciseDayItem_ExerciseDayKey ON ExerciseDayItem (ExerciseDayKey);


-- ===========================================================================
-- Users: owners, preferences, record locks
-- ===========================================================================

-- Owner 0 stands for the whole database and has no row here.
CREATE TABLE OwnerLookup (
    OwnerId INTEGER NOT NULL PRIMARY KEY,
    OwnerFullName TEXT NOT NULL UNIQUE
);

-- One row per owner and setting; owner 0 holds the database-wide settings.
CREATE TABLE UPreferences (
    OwnerId INTEGER NOT NULL,
    PreferenceName TEXT NOT NULL,
    PreferenceValue TEXT,
    PRIMARY KEY (OwnerId, PreferenceName)
);

-- One row per locked item, so that two takes of one item cannot both win.
-- Workstation is the host the lock was taken on. SessionId names the run of
-- the program that holds the lock (host, boot, process and its start): two
-- copies of the program are two holders even under one login, a copy
-- releases only its own locks, and a start-up clears only the locks of runs
-- of its workstation that have ended. LoginName is the holder's database
-- login, which the "in use" question names. On a database server,
-- ServerPid and ServerStart name the holder's server session (its backend's
-- process id and start, as pg_stat_activity shows them): a lock whose session
-- is gone (its copy was killed, its machine lost) is freed by the next user
-- who meets it, from any workstation. (Rows of earlier versions lack some of
-- these and belong to their user on their workstation, or to their run;
-- databases made before these columns gain them when opened:
-- daxLayer::UpgradeSchema.)
CREATE TABLE Locking (
    PrimaryKey INTEGER NOT NULL PRIMARY KEY,
    UserName TEXT NOT NULL,
    Workstation TEXT,
    DataType INTEGER,
    LockDate TIMESTAMP,
    SessionId TEXT,
    LoginName TEXT,
    ServerPid INTEGER,
    ServerStart TEXT
);
CREATE INDEX IX_Locking_UserName ON Locking (UserName);


-- ===========================================================================
-- Lookup tables (reference data, keys below 2,000,000 shipped)
-- ===========================================================================

-- Type 1 weight (factor = grams per unit), 2 volume (factor = millilitres
-- per unit), 3 other (converted through the food's own measures).
CREATE TABLE UMeasureInfo (
    MeasureKey INTEGER NOT NULL PRIMARY KEY,
    Name TEXT NOT NULL UNIQUE,
    AbbreviatedName TEXT,
    Type SMALLINT,
    ConversionFactor FLOAT
);

-- Nutrient categories 60001 to 60014.
CREATE TABLE UNutrientGroupInfo (
    NutrientGroupKey INTEGER NOT NULL PRIMARY KEY,
    NutrientGroupName TEXT
);

-- Nutrients: keys below 10000 shipped, user nutrients from 2,000,000. The
-- unit of a weight unit is the abbreviation of its measure (g, mg, mcg).
CREATE TABLE UNutrientInfo (
    NutrientKey INTEGER NOT NULL PRIMARY KEY,
    Name TEXT NOT NULL UNIQUE,
    AbbreviatedName TEXT,
    UnitOfMeasure TEXT,
    IsCalculated BOOLEAN DEFAULT FALSE,
    IsUserCreated BOOLEAN DEFAULT TRUE,
    PrimaryGroup INTEGER,
    SecondaryGroup INTEGER
);
CREATE INDEX IX_UNutrientInfo_PrimaryGroup ON UNutrientInfo (PrimaryGroup);

CREATE TABLE UYieldInfo (
    YieldKey INTEGER NOT NULL PRIMARY KEY,
    Name TEXT
);

-- 0 male, 1 female, 2 pregnant, 3 lactating.
CREATE TABLE UGenderInfo (
    GenderKey SMALLINT NOT NULL PRIMARY KEY,
    Name TEXT
);

-- 0 to 3, the activity levels of the energy equations.
CREATE TABLE UActivityLevelInfo (
    ActivityLevelKey SMALLINT NOT NULL PRIMARY KEY,
    Name TEXT
);

-- Physical activities with their metabolic equivalents; headings group the
-- activities below them (ParentKey).
CREATE TABLE UActivityInfo (
    ActivityKey INTEGER NOT NULL PRIMARY KEY,
    Name TEXT,
    IsHeading BOOLEAN DEFAULT FALSE,
    METs FLOAT,
    ParentKey INTEGER
);
CREATE INDEX IX_UActivityInfo_ParentKey ON UActivityInfo (ParentKey);

-- Products and suppliers; key 0 is "<NONE>", the record every unknown key
-- falls back to.
CREATE TABLE ProductCode (
    ProductKey INTEGER NOT NULL PRIMARY KEY,
    ProductName TEXT
);

CREATE TABLE Supplier (
    SupplierKey INTEGER NOT NULL PRIMARY KEY,
    SupplierName TEXT
);

-- Descriptions of the fields that exports and report transfers address.
CREATE TABLE UFieldInfo (
    FieldKey INTEGER NOT NULL PRIMARY KEY,
    FieldDesc TEXT,
    FieldDataType SMALLINT,
    FieldClassType SMALLINT
);

-- Long texts by category (for display options: the option key). A category
-- may hold several texts.
CREATE TABLE UApplicationText (
    RowId AUTOKEY,
    TextCategory INTEGER,
    Text TEXT
);
CREATE INDEX IX_UApplicationText_TextCategory ON UApplicationText (TextCategory);

-- Label display rules: rule sets 0 United States, 1 Canada, 2 common,
-- 3 Mexico; option value types 1 to 6.
CREATE TABLE ULabelDisplayRule (
    RuleKey INTEGER NOT NULL PRIMARY KEY,
    RuleDescription TEXT
);

CREATE TABLE ULabelDisplayOption (
    RowId AUTOKEY,
    RuleKey INTEGER NOT NULL,
    OptionKey INTEGER NOT NULL,
    OptionDataType INTEGER,
    NutrientKey INTEGER,
    OptionDescription TEXT
);
CREATE INDEX IX_ULabelDisplayOption_RuleKey ON ULabelDisplayOption (RuleKey);

CREATE TABLE ULabelDisplayEnum (
    RowId AUTOKEY,
    OptionKey INTEGER NOT NULL,
    EnumKey INTEGER,
    EnumDescription TEXT
);
CREATE INDEX IX_ULabelDisplayEnum_OptionKey ON ULabelDisplayEnum (OptionKey);

-- Nutrient content claims.
CREATE TABLE UClaimNutrientInfo (
    NutrientKey INTEGER NOT NULL PRIMARY KEY,
    Name TEXT,
    NameIsPlural BOOLEAN DEFAULT FALSE,
    SingularName TEXT
);

CREATE TABLE UNutrientContentClaim (
    ClaimKey INTEGER NOT NULL PRIMARY KEY,
    ClaimDesc TEXT
);

CREATE TABLE UClaimOtherInfo (
    RowId AUTOKEY,
    ClaimGroupKey INTEGER,
    NutrientKey INTEGER,
    RTFOtherInfo TEXT,
    ReportOtherInfo TEXT
);
CREATE INDEX IX_UClaimOtherInfo_ClaimGroupKey ON UClaimOtherInfo (ClaimGroupKey, NutrientKey);

-- The database's version; only the first row is read. The program accepts
-- structure versions from 9.4.0 up to but not including 9.5.0.
CREATE TABLE UDatabaseVersion (
    RowId AUTOKEY,
    StructureVersion TEXT,
    StructureDate TIMESTAMP,
    NutrientVersion TEXT,
    NutrientDate TIMESTAMP
);


-- ===========================================================================
-- Report tables: rows written for the additional reports, kept per owner and
-- report key, cleared at start-up and exit
-- ===========================================================================

CREATE TABLE ReportHeader (
    RowId AUTOKEY,
    ReportKey INTEGER NOT NULL,
    OwnerId INTEGER NOT NULL,
    ColumnCount SMALLINT,
    Col1 TEXT,
    Col2 TEXT,
    Col3 TEXT,
    Col4 TEXT,
    Col5 TEXT,
    Col6 TEXT,
    Col7 TEXT,
    Col8 TEXT,
    Col9 TEXT,
    Col10 TEXT,
    Col11 TEXT,
    Col12 TEXT,
    Col13 TEXT,
    Col14 TEXT,
    Col15 TEXT,
    Col16 TEXT,
    Col17 TEXT,
    Col18 TEXT,
    Col19 TEXT,
    Col20 TEXT,
    Col21 TEXT,
    Col22 TEXT,
    Col23 TEXT,
    Col24 TEXT,
    Col25 TEXT,
    Col26 TEXT,
    Col27 TEXT,
    Col28 TEXT,
    Col29 TEXT,
    Col30 TEXT,
    Col31 TEXT,
    Col32 TEXT,
    Col33 TEXT,
    Col34 TEXT,
    Col35 TEXT,
    Col36 TEXT,
    Col37 TEXT,
    Col38 TEXT,
    Col39 TEXT,
    Col40 TEXT,
    Col41 TEXT,
    Col42 TEXT,
    Col43 TEXT,
    Col44 TEXT,
    Col45 TEXT,
    Col46 TEXT,
    Col47 TEXT,
    Col48 TEXT,
    Col49 TEXT,
    Col50 TEXT,
    Col51 TEXT,
    Col52 TEXT,
    Col53 TEXT,
    Col54 TEXT,
    Col55 TEXT,
    Col56 TEXT,
    Col57 TEXT,
    Col58 TEXT,
    Col59 TEXT,
    Col60 TEXT,
    Col61 TEXT,
    Col62 TEXT,
    Col63 TEXT,
    Col64 TEXT,
    Col65 TEXT,
    Col66 TEXT,
    Col67 TEXT,
    Col68 TEXT,
    Col69 TEXT,
    Col70 TEXT,
    Col71 TEXT,
    Col72 TEXT,
    Col73 TEXT,
    Col74 TEXT,
    Col75 TEXT,
    Col76 TEXT,
    Col77 TEXT,
    Col78 TEXT,
    Col79 TEXT,
    Col80 TEXT,
    Col81 TEXT,
    Col82 TEXT,
    Col83 TEXT,
    Col84 TEXT,
    Col85 TEXT,
    Col86 TEXT,
    Col87 TEXT,
    Col88 TEXT,
    Col89 TEXT,
    Col90 TEXT,
    Col91 TEXT,
    Col92 TEXT,
    Col93 TEXT,
    Col94 TEXT,
    Col95 TEXT,
    Col96 TEXT,
    Col97 TEXT,
    Col98 TEXT,
    Col99 TEXT,
    Col100 TEXT,
    Col101 TEXT,
    Col102 TEXT,
    Col103 TEXT,
    Col104 TEXT,
    Col105 TEXT,
    Col106 TEXT,
    Col107 TEXT,
    Col108 TEXT,
    Col109 TEXT,
    Col110 TEXT,
    Col111 TEXT,
    Col112 TEXT,
    Col113 TEXT,
    Col114 TEXT,
    Col115 TEXT,
    Col116 TEXT,
    Col117 TEXT,
    Col118 TEXT,
    Col119 TEXT,
    Col120 TEXT,
    Col121 TEXT,
    Col122 TEXT,
    Col123 TEXT,
    Col124 TEXT,
    Col125 TEXT,
    Col126 TEXT,
    Col127 TEXT,
    Col128 TEXT,
    Col129 TEXT,
    Col130 TEXT,
    Col131 TEXT,
    Col132 TEXT,
    Col133 TEXT,
    Col134 TEXT,
    Col135 TEXT,
    Col136 TEXT,
    Col137 TEXT,
    Col138 TEXT,
    Col139 TEXT,
    Col140 TEXT,
    Col141 TEXT,
    Col142 TEXT,
    Col143 TEXT,
    Col144 TEXT,
    Col145 TEXT,
    Col146 TEXT,
    Col147 TEXT,
    Col148 TEXT,
    Col149 TEXT,
    Col150 TEXT,
    Col151 TEXT,
    Col152 TEXT,
    Col153 TEXT,
    Col154 TEXT,
    Col155 TEXT,
    Col156 TEXT,
    Col157 TEXT,
    Col158 TEXT,
    Col159 TEXT,
    Col160 TEXT,
    Col1_type SMALLINT,
    Col2_type SMALLINT,
    Col3_type SMALLINT,
    Col4_type SMALLINT,
    Col5_type SMALLINT,
    Col6_type SMALLINT,
    Col7_type SMALLINT,
    Col8_type SMALLINT,
    Col9_type SMALLINT,
    Col10_type SMALLINT,
    Col11_type SMALLINT,
    Col12_type SMALLINT,
    Col13_type SMALLINT,
    Col14_type SMALLINT,
    Col15_type SMALLINT,
    Col16_type SMALLINT,
    Col17_type SMALLINT,
    Col18_type SMALLINT,
    Col19_type SMALLINT,
    Col20_type SMALLINT,
    Col21_type SMALLINT,
    Col22_type SMALLINT,
    Col23_type SMALLINT,
    Col24_type SMALLINT,
    Col25_type SMALLINT,
    Col26_type SMALLINT,
    Col27_type SMALLINT,
    Col28_type SMALLINT,
    Col29_type SMALLINT,
    Col30_type SMALLINT,
    Col31_type SMALLINT,
    Col32_type SMALLINT,
    Col33_type SMALLINT,
    Col34_type SMALLINT,
    Col35_type SMALLINT,
    Col36_type SMALLINT,
    Col37_type SMALLINT,
    Col38_type SMALLINT,
    Col39_type SMALLINT,
    Col40_type SMALLINT,
    Col41_type SMALLINT,
    Col42_type SMALLINT,
    Col43_type SMALLINT,
    Col44_type SMALLINT,
    Col45_type SMALLINT,
    Col46_type SMALLINT,
    Col47_type SMALLINT,
    Col48_type SMALLINT,
    Col49_type SMALLINT,
    Col50_type SMALLINT,
    Col51_type SMALLINT,
    Col52_type SMALLINT,
    Col53_type SMALLINT,
    Col54_type SMALLINT,
    Col55_type SMALLINT,
    Col56_type SMALLINT,
    Col57_type SMALLINT,
    Col58_type SMALLINT,
    Col59_type SMALLINT,
    Col60_type SMALLINT,
    Col61_type SMALLINT,
    Col62_type SMALLINT,
    Col63_type SMALLINT,
    Col64_type SMALLINT,
    Col65_type SMALLINT,
    Col66_type SMALLINT,
    Col67_type SMALLINT,
    Col68_type SMALLINT,
    Col69_type SMALLINT,
    Col70_type SMALLINT,
    Col71_type SMALLINT,
    Col72_type SMALLINT,
    Col73_type SMALLINT,
    Col74_type SMALLINT,
    Col75_type SMALLINT,
    Col76_type SMALLINT,
    Col77_type SMALLINT,
    Col78_type SMALLINT,
    Col79_type SMALLINT,
    Col80_type SMALLINT,
    Col81_type SMALLINT,
    Col82_type SMALLINT,
    Col83_type SMALLINT,
    Col84_type SMALLINT,
    Col85_type SMALLINT,
    Col86_type SMALLINT,
    Col87_type SMALLINT,
    Col88_type SMALLINT,
    Col89_type SMALLINT,
    Col90_type SMALLINT,
    Col91_type SMALLINT,
    Col92_type SMALLINT,
    Col93_type SMALLINT,
    Col94_type SMALLINT,
    Col95_type SMALLINT,
    Col96_type SMALLINT,
    Col97_type SMALLINT,
    Col98_type SMALLINT,
    Col99_type SMALLINT,
    Col100_type SMALLINT,
    Col101_type SMALLINT,
    Col102_type SMALLINT,
    Col103_type SMALLINT,
    Col104_type SMALLINT,
    Col105_type SMALLINT,
    Col106_type SMALLINT,
    Col107_type SMALLINT,
    Col108_type SMALLINT,
    Col109_type SMALLINT,
    Col110_type SMALLINT,
    Col111_type SMALLINT,
    Col112_type SMALLINT,
    Col113_type SMALLINT,
    Col114_type SMALLINT,
    Col115_type SMALLINT,
    Col116_type SMALLINT,
    Col117_type SMALLINT,
    Col118_type SMALLINT,
    Col119_type SMALLINT,
    Col120_type SMALLINT,
    Col121_type SMALLINT,
    Col122_type SMALLINT,
    Col123_type SMALLINT,
    Col124_type SMALLINT,
    Col125_type SMALLINT,
    Col126_type SMALLINT,
    Col127_type SMALLINT,
    Col128_type SMALLINT,
    Col129_type SMALLINT,
    Col130_type SMALLINT,
    Col131_type SMALLINT,
    Col132_type SMALLINT,
    Col133_type SMALLINT,
    Col134_type SMALLINT,
    Col135_type SMALLINT,
    Col136_type SMALLINT,
    Col137_type SMALLINT,
    Col138_type SMALLINT,
    Col139_type SMALLINT,
    Col140_type SMALLINT,
    Col141_type SMALLINT,
    Col142_type SMALLINT,
    Col143_type SMALLINT,
    Col144_type SMALLINT,
    Col145_type SMALLINT,
    Col146_type SMALLINT,
    Col147_type SMALLINT,
    Col148_type SMALLINT,
    Col149_type SMALLINT,
    Col150_type SMALLINT,
    Col151_type SMALLINT,
    Col152_type SMALLINT,
    Col153_type SMALLINT,
    Col154_type SMALLINT,
    Col155_type SMALLINT,
    Col156_type SMALLINT,
    Col157_type SMALLINT,
    Col158_type SMALLINT,
    Col159_type SMALLINT,
    Col160_type SMALLINT
);
CREATE INDEX IX_ReportHeader_Owner ON ReportHeader (OwnerId, ReportKey);

CREATE TABLE ReportDetails (
    RowId AUTOKEY,
    ReportKey INTEGER NOT NULL,
    OwnerId INTEGER NOT NULL,
    RowType SMALLINT,
    RowOrder INTEGER,
    Person TEXT,
    DayName TEXT,
    Meal TEXT,
    Item TEXT,
    Component TEXT,
    Col1 TEXT,
    Col2 TEXT,
    Col3 TEXT,
    Col4 TEXT,
    Col5 TEXT,
    Col6 TEXT,
    Col7 TEXT,
    Col8 TEXT,
    Col9 TEXT,
    Col10 TEXT,
    Col11 TEXT,
    Col12 TEXT,
    Col13 TEXT,
    Col14 TEXT,
    Col15 TEXT,
    Col16 TEXT,
    Col17 TEXT,
    Col18 TEXT,
    Col19 TEXT,
    Col20 TEXT,
    Col21 TEXT,
    Col22 TEXT,
    Col23 TEXT,
    Col24 TEXT,
    Col25 TEXT,
    Col26 TEXT,
    Col27 TEXT,
    Col28 TEXT,
    Col29 TEXT,
    Col30 TEXT,
    Col31 TEXT,
    Col32 TEXT,
    Col33 TEXT,
    Col34 TEXT,
    Col35 TEXT,
    Col36 TEXT,
    Col37 TEXT,
    Col38 TEXT,
    Col39 TEXT,
    Col40 TEXT,
    Col41 TEXT,
    Col42 TEXT,
    Col43 TEXT,
    Col44 TEXT,
    Col45 TEXT,
    Col46 TEXT,
    Col47 TEXT,
    Col48 TEXT,
    Col49 TEXT,
    Col50 TEXT,
    Col51 TEXT,
    Col52 TEXT,
    Col53 TEXT,
    Col54 TEXT,
    Col55 TEXT,
    Col56 TEXT,
    Col57 TEXT,
    Col58 TEXT,
    Col59 TEXT,
    Col60 TEXT,
    Col61 TEXT,
    Col62 TEXT,
    Col63 TEXT,
    Col64 TEXT,
    Col65 TEXT,
    Col66 TEXT,
    Col67 TEXT,
    Col68 TEXT,
    Col69 TEXT,
    Col70 TEXT,
    Col71 TEXT,
    Col72 TEXT,
    Col73 TEXT,
    Col74 TEXT,
    Col75 TEXT,
    Col76 TEXT,
    Col77 TEXT,
    Col78 TEXT,
    Col79 TEXT,
    Col80 TEXT,
    Col81 TEXT,
    Col82 TEXT,
    Col83 TEXT,
    Col84 TEXT,
    Col85 TEXT,
    Col86 TEXT,
    Col87 TEXT,
    Col88 TEXT,
    Col89 TEXT,
    Col90 TEXT,
    Col91 TEXT,
    Col92 TEXT,
    Col93 TEXT,
    Col94 TEXT,
    Col95 TEXT,
    Col96 TEXT,
    Col97 TEXT,
    Col98 TEXT,
    Col99 TEXT,
    Col100 TEXT,
    Col101 TEXT,
    Col102 TEXT,
    Col103 TEXT,
    Col104 TEXT,
    Col105 TEXT,
    Col106 TEXT,
    Col107 TEXT,
    Col108 TEXT,
    Col109 TEXT,
    Col110 TEXT,
    Col111 TEXT,
    Col112 TEXT,
    Col113 TEXT,
    Col114 TEXT,
    Col115 TEXT,
    Col116 TEXT,
    Col117 TEXT,
    Col118 TEXT,
    Col119 TEXT,
    Col120 TEXT,
    Col121 TEXT,
    Col122 TEXT,
    Col123 TEXT,
    Col124 TEXT,
    Col125 TEXT,
    Col126 TEXT,
    Col127 TEXT,
    Col128 TEXT,
    Col129 TEXT,
    Col130 TEXT,
    Col131 TEXT,
    Col132 TEXT,
    Col133 TEXT,
    Col134 TEXT,
    Col135 TEXT,
    Col136 TEXT,
    Col137 TEXT,
    Col138 TEXT,
    Col139 TEXT,
    Col140 TEXT,
    Col141 TEXT,
    Col142 TEXT,
    Col143 TEXT,
    Col144 TEXT,
    Col145 TEXT,
    Col146 TEXT,
    Col147 TEXT,
    Col148 TEXT,
    Col149 TEXT,
    Col150 TEXT,
    Col151 TEXT,
    Col152 TEXT,
    Col153 TEXT,
    Col154 TEXT,
    Col155 TEXT,
    Col156 TEXT,
    Col157 TEXT,
    Col158 TEXT,
    Col159 TEXT,
    Col160 TEXT
);
CREATE INDEX IX_ReportDetails_Owner ON ReportDetails (OwnerId, ReportKey);

CREATE TABLE ReportDocumentRecipe (
    RowId AUTOKEY,
    ReportKey INTEGER NOT NULL,
    OwnerId INTEGER NOT NULL,
    Name TEXT,
    ServingSize TEXT,
    Weight TEXT
);
CREATE INDEX IX_ReportDocumentRecipe_Owner ON ReportDocumentRecipe (OwnerId, ReportKey);

CREATE TABLE ReportDocumentPerson (
    RowId AUTOKEY,
    ReportKey INTEGER NOT NULL,
    OwnerId INTEGER NOT NULL,
    Name TEXT,
    GenderKey INTEGER,
    Age TEXT,
    Height TEXT,
    Weight TEXT,
    ActivityLevelKey INTEGER,
    BMI TEXT
);
CREATE INDEX IX_ReportDocumentPerson_Owner ON ReportDocumentPerson (OwnerId, ReportKey);

CREATE TABLE ReportAnalysis (
    RowId AUTOKEY,
    ReportKey INTEGER NOT NULL,
    OwnerId INTEGER NOT NULL,
    Description TEXT,
    NutrientKey INTEGER,
    NutrientType INTEGER,
    DisplayValue TEXT,
    Per100gValue TEXT,
    LabelValue TEXT,
    LabelPercent TEXT,
    RDI TEXT,
    PercentRDI TEXT
);
CREATE INDEX IX_ReportAnalysis_Owner ON ReportAnalysis (OwnerId, ReportKey);

CREATE TABLE ReportLabel (
    RowId AUTOKEY,
    ReportKey INTEGER NOT NULL,
    OwnerId INTEGER NOT NULL,
    Notes TEXT,
    IngredientStatement TEXT,
    AllergenStatement TEXT,
    NutrientContentClaim TEXT
);
CREATE INDEX IX_ReportLabel_Owner ON ReportLabel (OwnerId, ReportKey);

-- Pictures for the reports: 1 the report header, 2 a label panel (whole BMP
-- files). At most one per report key, owner and kind.
CREATE TABLE ReportImage (
    ReportKey INTEGER NOT NULL,
    OwnerId INTEGER NOT NULL,
    ImageEnum INTEGER NOT NULL,
    ImageData BYTEA,
    PRIMARY KEY (ReportKey, OwnerId, ImageEnum)
);


-- ===========================================================================
-- Views
-- ===========================================================================

-- One row per item with its name, for lists of items found by key.
CREATE VIEW vw_BaseFoodSearch AS
    SELECT PrimaryKey, Description AS Name, Type, UlvoCode
    FROM BaseFoodName;

-- Keys handed out for new records, one row per table and key, so that two
-- allocations (in this program or another one) never hand out the same key
-- before its record is written. A week later the record long holds the key
-- itself, and the reservation is dropped.
CREATE TABLE UKeyReservation (
    TableName VARCHAR(64) NOT NULL,
    KeyValue INTEGER NOT NULL,
    ReservedAt TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    PRIMARY KEY (TableName, KeyValue)
);
CREATE INDEX IX_UKeyReservation_ReservedAt ON UKeyReservation (TableName, ReservedAt);

# The files a unity build (KORVANA_UNITY, cmake/Korvana.cmake) compiles on
# their own, outside their library's batches. Each declares, at namespace
# scope of its own file, a helper, constant or type under a name an earlier
# file of its library also declares (the names follow the file): in one
# batch the two would be one redefined name, or two overloads where a call
# took the other file's. Renaming such a name to one only its file uses lets
# the file rejoin the batches (each alone costs a full parse of its headers).
set(KORVANA_UNITY_FILES_ALONE
  app/ItemLoaders.cpp                                 # kFirstUserKey kIngredientDataType kLabelDataType kRecipeDataType
  app/ReportsTreeCtrl.cpp                             # kImageRole
  app/TaskPanelReports.cpp                            # Runner
  app/UlvoPropertySheetXTP.cpp                        # CaptionText
  app/UlvoView.cpp                                    # Quoted kWholeItemMeasure
  database/SchemaCatalogue.cpp                        # Trim
  database/UsdaFoodImport.cpp                         # Trim kLastAllergen
  dbadmin/ModifyDatabaseDialogs.cpp                   # Text
  editors/CheckDataCommands.cpp                       # kIngredientType
  editors/CostPages.cpp                               # kRecipeDataType
  editors/FatFormulatorDialog.cpp                     # kAllergenGroupType kWholeItem
  editors/FoodEditorSheets.cpp                        # kIngredientType kRecipeType
  editors/IngredientInfoPage.cpp                      # kWholeItem
  editors/ItemNameValidation.cpp                      # kExclamation
  editors/MeasureDialogs.cpp                          # kGramMeasure kPrimaryYield kServingMeasure
  editors/NutrientsPage.cpp                           # Colour kEnergy kGramWeight kOneServing kWholeItem
  editors/RecipeInfoPageXTP.cpp                       # WithReason kExclamation kGramMeasure kMaxCommonName kMaxUserCode kServingMeasure kWholeItem
  editors/RecipeItemsPage.cpp                         # kWholeItem
  editors/SupplementFactsPages.cpp                    # kMaxDescription
  editors/YieldsPages.cpp                             # kPrimaryYield kServingMeasure
  exchange/XMLImport.cpp                              # kFirstUserKey kFullAccess
  exchange/XMLRecipe.cpp                              # Lower
  foodmodel/BaseFoodInterfaceFactory.cpp              # kWholeItem
  foodmodel/BaseFoodSave.cpp                          # Trimmed
  foodmodel/Foodlist.cpp                              # kCarbohydrate kGlycemicIndex kServing kWholeItem
  foodmodel/FoodlistItem.cpp                          # kDefaultYield kOtherMeasureType kServing
  foodmodel/FoodlistPersistence.cpp                   # kFirstUserKey
  foodmodel/Ingredient.cpp                            # g_dumpDepth kCost kGlycemicIndex kGlycemicLoad kWholeItem
  foodmodel/ItemCosts.cpp                             # kOtherMeasureType
  foodmodel/Recipe.cpp                                # ToUpper
  foodmodel/RecipeAnalysis.cpp                        # WholeRequest kAnalysed kCost kFat kGlycemicIndex kWholeItem
  foodmodel/Yield.cpp                                 # kCost kEnergy kTransFat
  foodmodel/YieldAdjustment.cpp                       # AdjustedKey
  foodmodel/YieldLossCalculator.cpp                   # kCost kEnergy kFat kFatEnergy kKcalPerGramOfFat kMoisture kSaturatedFat kSaturatedFatEnergy kTransFat kTransFatEnergy kWeight
  foodmodel/claims/NutrientContentClaims.cpp          # kFiber kProtein kRecipeDataType kSaturatedFat kTransFat
  foundation/persist/DuplicateChecks.cpp              # Int
  foundation/persist/ItemDeletes.cpp                  # Int
  foundation/persist/ItemProcedures.cpp               # Int
  foundation/persist/Owners.cpp                       # Int
  foundation/persist/RecordLocks.cpp                  # Int
  foundation/persist/ReferenceProcedures.cpp          # Int
  foundation/persist/SearchAndReplace.cpp             # Int
  foundation/persist/SecurityGroups.cpp               # Int
  foundation/persist/SecurityProcedures.cpp           # Int
  foundation/text/DelimitedStringList.cpp             # Trimmed
  foundation/text/NumberText.cpp                      # IsDigit TrimWhiteSpace
  foundation/types/IngredientStatementInfo.cpp        # CharacterCount kTable
  foundation/types/Quantity.cpp                       # TrimWhiteSpace
  foundation/util/FileHelpers.cpp                     # AsciiLower
  labeldialogs/IngredientStatementDialog.cpp          # kItemKeyRole
  labeldialogs/NutrientContentDialog.cpp              # InstalledChooser
  labeldialogs/ScaleRecipeIngredientsDialog.cpp       # kGramMeasure kWeightMeasures
  labeldialogs/StatementCommands.cpp                  # ApplicationServices
  labeldialogs/YieldAdjustmentsDialog.cpp             # _ZTSZN12_GLOBAL__N_119ApplicationServicesEvEUlvE_ kGramMeasure kWeightMeasures kWholeItem
  labelgen/canada/CanadaStandard.cpp                  # FixedWidth
  labelgen/canada/CanadaTabular.cpp                   # FixedWidth
  labelgen/core/CompositeLabel.cpp                    # FixedWidth
  labelgen/core/Generator.cpp                         # FixedWidth
  labelgen/mexico/MexicoStandard.cpp                  # FixedWidth kCholesterol kSaturatedFat kSpacing
  labelgen/supplement/USSupplement.cpp                # kMediumRule kSpacing
  labelgen/supplement/USSupplementAggregate.cpp       # kAmountHeadingOverColumnOption kHeavyRule kMediumRule kSpacing
  labelgen/supplement/USSupplementLinear.cpp          # kTitleSize
  labelgen/supplement/USSupplementSplit.cpp           # kHeavyRule kMediumRule kSpacing kTitleSizeOption
  labelgen/us/USAggregate.cpp                         # FixedWidth kTitleSizeOption
  labelgen/us/USCompositeLabel.cpp                    # FixedWidth kEnglish kFrench kSpanish kTitleSizeOption
  labelgen/us/USLinear.cpp                            # FixedWidth kTextSize kTitleSize
  labelgen/us/USStandard.cpp                          # kHairline kHeavyRule kMediumRule kSpacing kTitleSizeOption
  labelgen/us/USTabular.cpp                           # kMediumRule kTitleSizeOption
  labelmodel/label/LabelItem.cpp                      # kSaturatedFat kTransFat
  labelmodel/options/LabelOptionMX.cpp                # kMacroPercentKeys
  labelmodel/options/LabelOptionPersistence.cpp       # kLanguageTable
  labelmodel/options/LabelOptionUS.cpp                # IsVitaminMineral SNameVariant kCalorieKeys kGramKeys kMacroPercentKeys kNameVariants kVitaminMineralKeys
  labelview/LabelNutritionFacts.cpp                   # kUnitsPerInch
  labelview/LabelReportHandler.cpp                    # kUnitsPerInch
  persons/PersonIntake.cpp                            # kWholeItem
  persons/PersonStorage.cpp                           # kWholeItem
  persons/RecommendationsEAR.cpp                      # All MF NotMale SCell SRow kNone
  personsui/PersonInfoPageXTP.cpp                     # kWarning
  personsui/PersonWeightGainLossPage.cpp              # kWarning
  platform/ado/ConnectionString.cpp                   # Canonical
  platform/ado/Recordset.cpp                          # Trim
  platform/mfc/MessageBox.cpp                         # Held
  platform/mfc/PrintDialog.cpp                        # Runner
  platform/mfc/PrintPreview.cpp                       # Runner
  preferencesui/PrefColorsPropertyPage.cpp            # Chooser SupportsPersons
  printing/additional/AdditionalReports.cpp           # kTwipsPerInch
  printing/export/ReportTextExport.cpp                # ReportFailure
  printing/transfer/ReportDataXfer.cpp                # kGramMeasure kMeasureFieldKey
  refdata/records/HACCPInfo.cpp                       # Int
  reports/framework/FoodlistDocumentReportHandler.cpp # kWholeItemMeasure
  reports/framework/FoodlistNutrientColumns.cpp       # kYieldAndLosses
  reports/framework/ItemClipboard.cpp                 # kRecipeDataType
  reports/framework/ModifyFoodlistItemDialog.cpp      # RunSelection
  reports/framework/NutrientListColumns.cpp           # kYieldAndLosses
  reports/framework/NutrientListProviders.cpp         # kServingMeasure kWholeItemMeasure
  reports/framework/PrintReportDialog.cpp             # kRecipeDocument
  reports/framework/ReportSectionList.cpp             # kRecipeItemsSection kReportControlId
  reports/graphs/PersonGraphReports.cpp               # kLabelAdultCanada kLabelAdultUS
  reports/graphs/SingleNutrientReport.cpp             # kWholeItemMeasure
  reports/items/PersonDietReport.cpp                  # kWholeItemMeasure
  reports/items/PersonReportForm.cpp                  # kMetric
  reports/items/PersonReportSections.cpp              # kAuditTrailFeature kPersonDocumentType
  settings/PreferenceFile.cpp                         # ToInt
  settings/UserFolders.cpp                            # WithSlash
)

foreach(file IN LISTS KORVANA_UNITY_FILES_ALONE)
  # Source file properties belong to the folder whose CMakeLists.txt made
  # the target: the nearest one above the file.
  get_filename_component(dir "${PROJECT_SOURCE_DIR}/${file}" DIRECTORY)
  while(NOT EXISTS "${dir}/CMakeLists.txt")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
  set_source_files_properties("${PROJECT_SOURCE_DIR}/${file}" DIRECTORY "${dir}"
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()

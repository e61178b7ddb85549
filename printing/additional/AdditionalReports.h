#pragma once
// Opening an additional report for a recipe: the report's definition is read
// and logged on, its data type taken from the report, the recipe's analysis
// written into the report tables under (item key + data type, owner id), the
// report's parameters set to select exactly those rows, the pictures of the
// report header and, for the recipe card, of the nutrition-facts panel
// stored, and the report view made over the report.
//
// Entry point for the task panel and the Reports menu:
//   std::unique_ptr<CAdditionalReportView> OpenAdditionalReport(
//       const std::string& path, CAdditionalReportRequest& request, QWidget* parent);
// with the paths listed by FindAdditionalReports(2).

#include "printing/additional/AdditionalReportView.h"
#include "printing/export/ExportOptions.h"

#include "platform/ado/Ado.h"
#include "platform/ado/Variant.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CIProgressDisplay;
class CPerson;
class CRecipe;
class CPreferences;

// The definitions of the additional reports of a document type (2 recipe,
// 3 person): those of the program folder's "AdditionalReports/Recipe" (or
// "/Person") first, then the reports that come with the program, each name
// once; sorted by name within each source.
std::vector<std::string> FindAdditionalReports(int documentType);

// What opening a report for a recipe (or a person) needs. The recipe is the
// document's and is not changed.
struct CAdditionalReportRequest
{
    _ConnectionPtr Connection;
    CRecipe* Recipe = nullptr;
    // Or the person of a person document (when no recipe is given).
    CPerson* Person = nullptr;
    long OwnerId = 0;
    // The user's settings; the defaults when null.
    const CPreferences* Preferences = nullptr;
    // The nutrients to view, in order; the report's fields are 12002 and
    // 12003 followed by these.
    std::vector<long> NutrientKeys;
    // The nutrient of the single-nutrient report (data type 3): the one the
    // document's Single Nutrient window shows, else the first nutrient to
    // view; -1 when there is none, and the report asks for one.
    long SingleNutrientKey = -1;
    // The text after the report's name in the view's title.
    std::string DocumentTitle;
    // Runs the recipe's editor on its comparison with a profile to choose;
    // true when the user confirmed it. Empty: no profile can be chosen.
    std::function<bool()> SelectProfile;
    // Shows each step of the opening and may stop it (the "Formatting"
    // dialog); null: the opening runs through.
    CIProgressDisplay* Progress = nullptr;
    // The view that was active when the report was opened; the report view's
    // Export and Export Analysis act through it while it exists.
    mfc::CView* SourceView = nullptr;
};

// The bar graph and MyPlate reports compare a recipe with a profile. For a
// recipe without one the user is asked (the message, then " Would you like to
// select a profile?") and may choose one; 1 when the recipe has one then.
int AskToSelectProfile(CAdditionalReportRequest& request, const std::string& message);

// The header picture as stored: the bytes of a BMP file and its size in
// twips (from the file's resolution, 72 dots per inch when it gives none,
// or the override sizes of the settings). False when the file cannot be read.
bool ReadReportHeaderBitmap(const std::string& path, const CPreferences& settings, ado::ByteArray& bytes,
                            int& widthTwips, int& heightTwips);

// Stores the header picture of the settings (the program folder's
// "UlvoHeader.bmp" when none is set; other picture kinds are turned into a
// BMP first) as report image 1. False when it cannot be read or stored.
bool UpdateReportHeaderImage(_ConnectionPtr connection, const CPreferences& settings, long reportKey,
                             long ownerId, int& widthTwips, int& heightTwips, std::string& error);

// Draws the nutrition-facts panel of the recipe's label and stores it as
// report image 2; its drawn size in twips, the captions it prints without
// their value and the values it prints that the recipe's foods do not hold
// (one sentence each that says where the value is typed). False with the
// reason.
bool UpdateLabelReportData(_ConnectionPtr connection, CRecipe& recipe, long reportKey, long ownerId,
                           int& widthTwips, int& heightTwips, std::vector<std::string>& captionFaults,
                           std::vector<std::string>& valueFaults, std::string& error);

// Sets the parameters and writes every row and picture of the report for
// the recipe; 1 when every step succeeded, else 0 after the failure was shown.
int UpdateReportData(CAdditionalReportRequest& request, CAdditionalReportData& data);

// The whole road; null when the report could not be opened (the reason was
// shown) or the user stopped it.
std::unique_ptr<CAdditionalReportView>
OpenAdditionalReport(const std::string& path, CAdditionalReportRequest& request, QWidget* parent = nullptr);

// The same under the "Formatting" dialog ("Formatting report..."), whose
// Cancel stops the opening between its steps; the dialog goes when the view
// is made or the opening ends.
std::unique_ptr<CAdditionalReportView> OpenAdditionalReportWithProgress(const std::string& path,
                                                                        CAdditionalReportRequest& request,
                                                                        QWidget* parent = nullptr);

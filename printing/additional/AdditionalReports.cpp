/*
 * Opens the extra reports of a recipe or a person: finds the report definitions, writes the rows
 * and pictures a report reads, and hands the loaded report to a view. Control runs from the
 * progress wrapper through OpenAdditionalReport to UpdateReportData, which sends a person to its
 * own function and handles a recipe itself. The report key, made from the document's key and the
 * report's data type, ties the written rows and pictures to the report's parameters. The runtime
 * has to be created, connected and loaded before the data type can be read, and the data has to be
 * written before the view gets it. The view keeps a copy of the request, so the same writing code
 * also serves later refreshes.
 */
#include "printing/additional/AdditionalReports.h"

#include "app/ProgressDlg.h"
#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/APIException.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/persist/ReportImages.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/services/ProgressDisplay.h"
#include "foundation/util/SystemHelpers.h"
#include "labelgen/core/LabelProxy.h"
#include "labelgen/core/NutritionFactsPanel.h"
#include "labelgen/core/PanelCaptions.h"
#include "labelgen/core/PanelValues.h"
#include "persons/Person.h"
#include "platform/mfc/MessageBox.h"
#include "printing/export/ExportFieldProviders.h"
#include "printing/export/LabelExportSource.h"
#include "printing/export/PersonFieldProvider.h"
#include "printing/transfer/AdditionalReportDataXfer.h"
#include "printing/transfer/PersonReportDataXfer.h"
#include "settings/Preferences.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cmath>
#include <cstring>
#include <set>

namespace {

constexpr int kRecipeDocument = 2;
constexpr int kPersonDocument = 3;
constexpr int kTwipsPerInch = 1440;
constexpr int kSingleNutrientData = 3;
constexpr const char* kNoSingleNutrientText =
    "Choose the nutrient to show in the Single Nutrient window, then open this report again.";
constexpr const char* kFormattingText = "Formatting report...";

// Each step of the opening advances the bar by one.
constexpr int kOpeningSteps = 5;

// True when the user asked to stop the opening and confirmed it.
bool Cancelled(const CAdditionalReportRequest& request)
{
    // Without a progress display nothing can be cancelled; this is how a later refresh, whose
    // request has no display, runs through the same code.
    if (request.Progress == nullptr)
        return false;
    // The step is taken before the question, so each call with a display moves the bar by one
    // whether or not the user stops. Adding or removing a call therefore changes the number of
    // steps the bar needs.
    request.Progress->Step();
    return request.Progress->ConfirmCancel(kFormattingText);
}

bool HasCompareProfile(const CRecipe& recipe)
{
    // The kind is fetched only because the call needs a place for it; the answer is the call's
    // result alone.
    int kind = 0;
    return recipe.GetCompareType(kind);
}

const CPreferences& Settings(const CPreferences* preferences)
{
    // Static, because the function returns a reference: a local default object would be gone by
    // the time the caller reads it.
    static const CPreferences defaults;
    return preferences != nullptr ? *preferences : defaults;
}

void ReportFailure(const std::string& action, const std::string& details)
{
    CErrorHandler& handler = GetApplicationServices().GetErrorHandler();
    handler.ClearAll();
    handler.SetFailedAction(action);
    handler.AddDetails(details);
    handler.DisplayError(1);
}

// Builds the number from its highest byte down, so the result doesn't depend on the machine's byte
// order. The bytes 12 0B 00 00 (hex) give 0, 0, 0B and then 0B12, which is 2834. The cast to an
// unsigned byte keeps values above 7F from being sign-extended into the higher bytes. The caller
// must make sure that four bytes exist from the offset on.
std::uint32_t ReadLittleEndian(const QByteArray& bytes, int offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes.at(offset + i));
    return value;
}

// The report's data type: the integer text of the text object "UlvoDataType"
// of its report header; 0 after the reason was shown.
int GetReportDataType(reportengine::CReport& report)
{
    reportengine::CReportArea* header = report.FindArea(reportengine::kReportHeaderArea);
    if (header == nullptr) {
        mfc::AfxMessageBox("Failed to find report header in report.");
        return 0;
    }
    std::string error;
    reportengine::CReportObject* object =
        reportengine::CReport::FindReportObject(header, reportengine::kTextObject, "UlvoDataType", error);
    if (object == nullptr) {
        mfc::AfxMessageBox(
            "Report is not in correct format. Could not find \"UlvoDataType\" text object in report "
            "header.",
            mfc::MB_OK | mfc::MB_ICONERROR);
        return 0;
    }
    return std::atoi(object->GetText().c_str());
}

// Returns false when the report doesn't define the parameter. The callers here ignore that, so a
// definition may leave out parameters it doesn't use.
bool SetParameter(reportengine::CReport& report, const std::string& name, const QVariant& value)
{
    reportengine::CParameterField* field = report.GetParameterByName(name);
    if (field == nullptr)
        return false;
    // A refresh sets the same parameters again; without clearing, the new value would be added to
    // the earlier one instead of replacing it.
    field->ClearCurrentValues();
    field->AddCurrentValue(value);
    return true;
}

} // namespace

// Lists the definitions for one document type; any type other than the recipe's gets the person's
// reports. The result is sorted by name within each folder, not across the two.
std::vector<std::string> FindAdditionalReports(int documentType)
{
    const QString kind =
        documentType == kRecipeDocument ? QStringLiteral("Recipe") : QStringLiteral("Person");
    // The order matters: the folder on disk comes before the built-in resources, so a file there
    // takes the place of a built-in report with the same name.
    const QStringList folders = {QDir(QString::fromStdString(GetApplicationFolder()))
                                     .filePath(QStringLiteral("AdditionalReports/") + kind),
                                 QStringLiteral(":/reports/AdditionalReports/") + kind};
    std::vector<std::string> paths;
    std::set<QString> names;
    for (const QString& folder : folders) {
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& file : files) {
            // Names are compared in lower case and without the extension, so "Card.xml" on disk
            // hides a built-in "card.xml". Only the first one found is listed.
            if (names.insert(file.completeBaseName().toLower()).second)
                paths.push_back(file.filePath().toStdString());
        }
    }
    return paths;
}

// Delivers the picture as BMP bytes along with its printed size in twips. On failure both sizes
// are 0 and the caller's bytes are left as they were, because these are filled only at the very
// end.
bool ReadReportHeaderBitmap(const std::string& path, const CPreferences& settings, ado::ByteArray& bytes,
                            int& widthTwips, int& heightTwips)
{
    widthTwips = 0;
    heightTwips = 0;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    // The file's extension decides, not its content: a file named .bmp is passed on byte for byte,
    // and anything else has to be decoded and saved again as BMP.
    if (QFileInfo(file).suffix().compare(QStringLiteral("bmp"), Qt::CaseInsensitive) != 0) {
        // Other picture kinds are stored as the BMP the reports read.
        QImage picture;
        if (!picture.loadFromData(data))
            return false;
        data.clear();
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "BMP"))
            return false;
    }
    // The bitmap information header follows the 14 bytes of the file header.
    constexpr int kInfo = 14;
    // The last field read below starts at 14 + 28 = 42 and takes four bytes, so 46 bytes are the
    // least that keep all four reads inside the data.
    if (data.size() < kInfo + 32 || !data.startsWith("BM"))
        return false;
    const double width = static_cast<std::int32_t>(ReadLittleEndian(data, kInfo + 4));
    // A BMP stored from the top row down has a negative height; only its size counts here.
    const double height = std::abs(static_cast<std::int32_t>(ReadLittleEndian(data, kInfo + 8)));
    std::int32_t xPerMetre = static_cast<std::int32_t>(ReadLittleEndian(data, kInfo + 24));
    std::int32_t yPerMetre = static_cast<std::int32_t>(ReadLittleEndian(data, kInfo + 28));
    // Many pictures carry no resolution. 2834 pixels per metre is 72 dots per inch, and setting
    // both directions together keeps the picture's proportions.
    if (xPerMetre <= 0 || yPerMetre <= 0) {
        xPerMetre = 2834;
        yPerMetre = 2834;
    }
    // Rounding undoes the loss from storing the resolution per metre: 3780 / 39.37 is about 96.01
    // and becomes 96.
    const double xDpi = std::round(xPerMetre / 39.3700787);
    const double yDpi = std::round(yPerMetre / 39.3700787);
    double inchesWide = width / xDpi;
    double inchesHigh = height / yDpi;
    // The user's size replaces the calculated one in both directions, without regard to
    // proportions. The picture's bytes stay the same; only the reported size changes.
    if (settings.AdditionalRptsOverrideHeaderBitmapSize == 1) {
        inchesWide = settings.AdditionalRptsOverrideHeaderBitmapInchWidth;
        inchesHigh = settings.AdditionalRptsOverrideHeaderBitmapInchHeight;
    }
    // For example, a picture 144 pixels wide at 72 dots per inch is 2 inches, or 2880 twips.
    // Fractions of a twip are cut off.
    widthTwips = static_cast<int>(inchesWide * kTwipsPerInch);
    heightTwips = static_cast<int>(inchesHigh * kTwipsPerInch);
    bytes.assign(data.begin(), data.end());
    return true;
}

// Reads the header picture and stores it under the report key and owner. An unreadable file is
// told only through the error text, while a failed save is also shown to the user when the
// settings ask for the picture. The sizes are already set when the save is tried.
bool UpdateReportHeaderImage(_ConnectionPtr connection, const CPreferences& settings, long reportKey,
                             long ownerId, int& widthTwips, int& heightTwips, std::string& error)
{
    std::string path = settings.AdditionalRptsHdrBmpFilepath;
    // With no picture chosen in the settings, the one in the application's folder is used.
    if (path.empty())
        path = GetApplicationFolder() + "UlvoHeader.bmp";
    ado::ByteArray bytes;
    if (!ReadReportHeaderBitmap(path, settings, bytes, widthTwips, heightTwips)) {
        error = "Cannot read the header picture " + path + ".";
        return false;
    }
    if (CPersist::SaveReportImage(connection, reportKey, ownerId, CPersist::kReportImageHeader,
                                  ado::Variant::FromBytes(std::move(bytes)), error) == 0) {
        if (settings.AdditionalRptsHdrShowBitmap == 1)
            ReportFailure("update header bitmap image data.", error);
        return false;
    }
    return true;
}

bool UpdateLabelReportData(_ConnectionPtr connection, CRecipe& recipe, long reportKey, long ownerId,
                           int& widthTwips, int& heightTwips, std::vector<std::string>& captionFaults,
                           std::vector<std::string>& valueFaults, std::string& error)
{
    // A refresh passes in the same data object again, so the sizes and faults of the previous pass
    // have to be cleared before anything can fail.
    widthTwips = 0;
    heightTwips = 0;
    captionFaults.clear();
    valueFaults.clear();
    if (recipe.GetLabelOption() == nullptr) {
        error = "The recipe has no label options.";
        return false;
    }
    CLabelProxy label(recipe.GetKey(), 1, CLabelProxy::kDataType, &recipe);
    CNutritionFactsPanel panel;
    if (!panel.Build(nullptr, label, 1.0, true)) {
        error = "Failed to draw the nutrition facts panel.";
        return false;
    }
    // This refers to the picture inside the panel, so the panel must live until the picture has
    // been saved to the buffer.
    const QImage& picture = panel.GetBitmap().GetImage();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "BMP")) {
        error = "Failed to draw the nutrition facts panel.";
        return false;
    }
    // The card prints the panel as drawn here, so the label view's check of
    // its captions holds for the card too.
    if (const CElement* root = panel.GetRoot())
        captionFaults = ServingCaptionFaultsToMend(label, *root);
    valueFaults = PanelValueFaultsToMend(label, panel);
    // The panel is laid out in twips.
    widthTwips = panel.GetExtentWidth();
    heightTwips = panel.GetExtentHeight();
    return CPersist::SaveReportImage(connection, reportKey, ownerId, CPersist::kReportImageLabelPanel,
                                     ado::Variant::FromBytes(ado::ByteArray(data.begin(), data.end())),
                                     error) != 0;
}

// The report's fields: the amount and its measure, then the nutrients to
// view; numbers and statements as the user's settings write them.
static CExportOptions MakeExportOptions(const CAdditionalReportRequest& request, const CPreferences& settings,
                                        int dataType)
{
    // Builds the one set of fields and formats that the analyses below share. The switches compare
    // with 1, so any other stored value counts as off.
    CExportOptions options;
    // These two go in before the nutrients so that they stay the leading fields.
    options.FieldKeys.Add(12002);
    options.FieldKeys.Add(12003);
    // The single-nutrient report shows the one nutrient chosen for it.
    const std::vector<long> single{request.SingleNutrientKey};
    for (long key : dataType == kSingleNutrientData ? single : request.NutrientKeys) {
        // A nutrient that appears twice in the request, or that repeats one of the leading fields,
        // is added only once.
        if (!options.FieldKeys.HasKey(static_cast<int>(key)))
            options.FieldKeys.Add(static_cast<int>(key));
    }
    options.Precision = settings.NumberOfDecimals;
    options.DisplayOption.NumberOfDecimals = settings.NumberOfDecimals;
    options.DisplayOption.StandardOfMeasure = settings.StandardOfMeasure;
    options.DisplayOption.AllergenStmtForceUpperCase = settings.AllergenStmtForceUpperCase == 1;
    options.DisplayOption.AdditionalAllergenStmtForceUpperCase =
        settings.AdditionalAllergenStmtForceUpperCase == 1;
    options.StatementUpperCase = settings.IngredientStmtForceUpperCase == 1;
    options.StatementLessThan2Percent = settings.IngredientStmtLessThan2Pct == 1;
    return options;
}

// The rows of a person's report: the person's document row and the rows of
// its data type; a person has no label, so the recipe card cannot be made.
static int UpdatePersonReportData(CAdditionalReportRequest& request, CAdditionalReportData& data)
{
    reportengine::CReport& report = *data.Report->GetReport();
    const CPreferences& settings = Settings(request.Preferences);
    CPerson& person = *request.Person;
    // The rows are written under this key and the report is given it as a parameter, so both must
    // use the same value: person 1200 with data type 7 gives 1207.
    const long reportKey = person.GetKey() + data.DataType;
    int days = 0;
    // Counts the entries of the diet log that take part in the analysis: seven entries with two
    // left out give 5. The log is tested in the loop condition, so a person without one gets 0
    // days.
    for (int d = 0; person.GetDietLog() != nullptr && d < person.GetDietLog()->GetFoodlistItemCount(); ++d)
        days += person.GetDietLog()->GetFoodlistItem(d)->IsIncludedInAnalysis() ? 1 : 0;
    report.DiscardSavedData();
    SetParameter(report, "ReportKey", QVariant::fromValue(static_cast<int>(reportKey)));
    SetParameter(report, "DocumentType", QVariant::fromValue(kPersonDocument));
    SetParameter(report, "NumberOfDays", QString::number(days));
    SetParameter(report, "OwnerId", QVariant::fromValue(static_cast<int>(request.OwnerId)));
    if (data.DataType == 4) {
        mfc::AfxMessageBox("Failed to update label data for reason: a person has no label.");
        return 0;
    }
    CExportOptions options = MakeExportOptions(request, settings, data.DataType);
    if (Cancelled(request))
        return 0;
    try {
        CExportPersonAnalysis analysis(person, options, settings.UseCommonName != 0 ? 1 : 0);
        CPersonReportDataXfer document;
        std::unique_ptr<CAdditionalReportDataXfer> transfer =
            CreateAdditionalReportDataXfer(data.DataType, document);
        std::string error;
        // No transfer object means the data type has no rows of its own here, which is not a
        // failure. A failed transfer is shown to the user, but the report still goes on; only an
        // exception ends the update.
        if (transfer && !transfer->Transfer(request.Connection, data.DataType, reportKey, request.OwnerId,
                                            analysis, error)) {
            ReportFailure(data.DataType == 7
                              ? "Update MyPlate report data. The MyPlate report may not have all groups."
                              : "Update doreviv UDID data",
                          error);
        }
    } catch (const daxLayer::CAPIException& exception) {
        mfc::AfxMessageBox(exception.GetAPIExceptionText());
        return 0;
    }
    if (settings.AdditionalRptsHdrShowBitmap == 1) {
        std::string error;
        // The result is ignored on purpose of the flow: a header picture that can't be read or
        // stored doesn't keep the report from opening.
        UpdateReportHeaderImage(request.Connection, settings, reportKey, request.OwnerId,
                                data.HeaderPictureWidth, data.HeaderPictureHeight, error);
    }
    return 1;
}

// Used both for the first opening and for each later refresh. Returns 1 when the report may be
// shown and 0 when the input is incomplete, the user cancelled or a failure stopped the work. When
// a request holds both a recipe and a person, the recipe is used.
int UpdateReportData(CAdditionalReportRequest& request, CAdditionalReportData& data)
{
    if (!request.Connection || (request.Recipe == nullptr && request.Person == nullptr) || !data.Report ||
        data.Report->GetReport() == nullptr)
        return 0;
    // A negative key means that no nutrient was chosen. The test comes before any parameter is
    // touched, so a refresh that stops here leaves the shown report's parameters as they were.
    if (data.DataType == kSingleNutrientData && request.SingleNutrientKey < 0) {
        // Without a nutrient the report would show nothing of what it is for.
        mfc::AfxMessageBox(kNoSingleNutrientText, mfc::MB_OK | mfc::MB_ICONINFORMATION);
        return 0;
    }
    if (request.Recipe == nullptr)
        return UpdatePersonReportData(request, data);
    reportengine::CReport& report = *data.Report->GetReport();
    const CPreferences& settings = Settings(request.Preferences);
    const long reportKey = request.Recipe->GetKey() + data.DataType;
    report.DiscardSavedData();
    SetParameter(report, "ReportKey", QVariant::fromValue(static_cast<int>(reportKey)));
    SetParameter(report, "DocumentType", QVariant::fromValue(kRecipeDocument));
    // A recipe always counts as one day; only a person's report has days to count.
    SetParameter(report, "NumberOfDays", QStringLiteral("1"));
    SetParameter(report, "OwnerId", QVariant::fromValue(static_cast<int>(request.OwnerId)));

    CExportOptions options = MakeExportOptions(request, settings, data.DataType);
    const int nameKind = settings.UseCommonName != 0 ? 1 : 0;
    if (Cancelled(request))
        return 0;

    // The rows are written from a copy, so that nothing the analysis does
    // touches the document's recipe.
    std::unique_ptr<CBaseFoodInterface> clone = request.Recipe->Clone();
    // The clone keeps ownership; this pointer is valid only as long as the clone, that is, until
    // the function returns.
    auto* recipe = dynamic_cast<CRecipe*>(clone.get());
    if (recipe == nullptr) {
        mfc::AfxMessageBox("Unknown document type");
        return 0;
    }
    // Collects the text of an exception instead of showing it at once, so that a label failure
    // further down can be joined to it in a single message.
    std::string failure;
    try {
        // The label values come from the recipe seen as a label, when it has label options.
        std::unique_ptr<CLabelProxy> label;
        // Declared after the label it is built on, so it is destroyed first. It stays null for a
        // recipe without label options, and the analysis is then given no label source.
        std::unique_ptr<CLabelExportSource> labelSource;
        if (recipe->GetLabelOption() != nullptr) {
            label = std::make_unique<CLabelProxy>(recipe->GetKey(), 1, CLabelProxy::kDataType, recipe);
            labelSource = std::make_unique<CLabelExportSource>(*label);
        }
        CExportRecipeAnalysis analysis(*recipe, options, labelSource.get(), nameKind);
        CRecipeReportDataXfer document;
        std::unique_ptr<CAdditionalReportDataXfer> transfer =
            CreateAdditionalReportDataXfer(data.DataType, document);
        std::string error;
        if (transfer && !transfer->Transfer(request.Connection, data.DataType, reportKey, request.OwnerId,
                                            analysis, error)) {
            ReportFailure(data.DataType == 7
                              ? "Update MyPlate report data. The MyPlate report may not have all groups."
                              : "Update doreviv UDID data",
                          error);
        }
        // The MyPlate report of a recipe also shows the person it is compared with.
        if (auto* person = dynamic_cast<CPerson*>(recipe->GetComparePerson());
            person != nullptr && data.DataType == 7) {
            // Runs after the recipe's own transfer and writes under the same report key, so that
            // one report finds both the recipe's and the person's data.
            CExportPersonAnalysis personAnalysis(*person, options, nameKind);
            CPersonReportDataXfer personDocument;
            CMyPyramidRcmdAdditionalReportDataXfer personPass(personDocument, true);
            if (!personPass.Transfer(request.Connection, data.DataType, reportKey, request.OwnerId,
                                     personAnalysis, error))
                ReportFailure("Update MyPlate report data. The MyPlate report may not have all groups.",
                              error);
        }
    } catch (const daxLayer::CAPIException& exception) {
        failure = exception.GetAPIExceptionText();
    }
    // The user is asked about stopping only when nothing has failed; otherwise a cancel would hide
    // the failure message.
    if (failure.empty() && Cancelled(request))
        return 0;
    // Only the recipe card draws the label panel, and it is tried even after an exception above.
    // Unlike a failed row transfer, a failed panel stops the report.
    if (data.DataType == 4) {
        std::string error;
        data.HasPanel =
            UpdateLabelReportData(request.Connection, *recipe, reportKey, request.OwnerId, data.PanelWidth,
                                  data.PanelHeight, data.PanelCaptionFaults, data.PanelValueFaults, error);
        if (!data.HasPanel)
            failure += (failure.empty() ? "" : " ") +
                       std::string("Failed to update label data for reason: ") + error;
    }
    if (!failure.empty()) {
        mfc::AfxMessageBox(failure);
        return 0;
    }
    if (settings.AdditionalRptsHdrShowBitmap == 1) {
        std::string error;
        UpdateReportHeaderImage(request.Connection, settings, reportKey, request.OwnerId,
                                data.HeaderPictureWidth, data.HeaderPictureHeight, error);
    }
    return 1;
}

// Runs the whole opening and returns the finished view, or null when the input is incomplete, a
// step fails or the user cancels. Everything made on the way belongs to local objects, so each
// early return releases it.
std::unique_ptr<CAdditionalReportView>
OpenAdditionalReport(const std::string& path, CAdditionalReportRequest& request, QWidget* parent)
{
    if (!request.Connection || (request.Recipe == nullptr && request.Person == nullptr))
        return nullptr;
    CAdditionalReportData data;
    data.ReportPath = path;
    data.ItemName = request.DocumentTitle;
    data.Report = std::make_unique<CReportRuntime>();
    if (data.Report->CreateApplication() == 0)
        return nullptr;
    data.Report->SetConnection(request.Connection);
    // The cancel question comes second, so it is asked only for a report that did open.
    if (data.Report->OpenReport(path) == 0 || Cancelled(request))
        return nullptr;
    data.DataType = GetReportDataType(*data.Report->GetReport());
    if (data.DataType < 1 || data.DataType > 8) {
        if (data.DataType != 0)
            mfc::AfxMessageBox("Report is not in correct format. Its data type " +
                                   std::to_string(data.DataType) + " is unknown.",
                               mfc::MB_OK | mfc::MB_ICONERROR);
        return nullptr;
    }
    // The bar graph and the MyPlate report of a recipe need its profile.
    if ((data.DataType == 5 || data.DataType == 7) && request.Recipe != nullptr &&
        !HasCompareProfile(*request.Recipe) &&
        AskToSelectProfile(request, std::string("You must select a profile to view the ") +
                                        (data.DataType == 5 ? "Bar Graph" : "My Plate") + " report.") != 1)
        return nullptr;
    // The update is skipped when the user has already cancelled, and the last question lets them
    // stop before a view is created.
    if (Cancelled(request) || UpdateReportData(request, data) == 0 || Cancelled(request))
        return nullptr;
    data.SourceView = request.SourceView;
    // Later updates write the rows again for the document as it then stands.
    CAdditionalReportRequest again = request;
    // The progress display belongs to the opening and may be gone when a refresh runs. Clearing
    // the pointer in the copy keeps refreshes from using it and also makes them impossible to
    // cancel.
    again.Progress = nullptr;
    // The copy is captured by value because the caller's request may no longer exist when the view
    // refreshes. The recipe or person it refers to must still be there at that time. The lambda is
    // mutable because the update takes the request by non-const reference.
    data.TransferReportData = [again](CAdditionalReportData& shown) mutable {
        return UpdateReportData(again, shown) != 0;
    };
    auto view = std::make_unique<CAdditionalReportView>(request.Preferences, parent);
    // The view takes the runtime out of the data here, so the data must not be used for the report
    // afterwards. This has to come before the initial update, which needs the report in place.
    view->SetReportData(data);
    view->OnInitialUpdate();
    return view;
}

// Returns 1 only when the recipe really has a profile at the end. Saying No, a request without a
// selection function and a cancelled selection all give 0.
int AskToSelectProfile(CAdditionalReportRequest& request, const std::string& message)
{
    if (mfc::AfxMessageBox(message + " Would you like to select a profile?",
                           mfc::MB_YESNO | mfc::MB_ICONQUESTION) != mfc::IDYES)
        return 0;
    if (!request.SelectProfile || !request.SelectProfile())
        return 0;
    // The recipe is asked again rather than relying on the selection's own answer; without a
    // recipe the result is 0.
    return request.Recipe != nullptr && HasCompareProfile(*request.Recipe) ? 1 : 0;
}

std::unique_ptr<CAdditionalReportView>
OpenAdditionalReportWithProgress(const std::string& path, CAdditionalReportRequest& request, QWidget* parent)
{
    // The confirmed-cancel state is shared outside this function, so it is cleared before the
    // opening, lest an earlier cancel stop this one, and again afterwards so that this one doesn't
    // reach the next.
    SetCancelConfirmed(false);
    auto dialog = std::make_unique<CProgressDlg>("Formatting", parent);
    dialog->SetText(kFormattingText);
    // A recipe passes five cancel checks: after loading, before the update, two inside it and one
    // after it. A person's update has one check inside, so its bar takes four steps.
    dialog->SetRange(0, kOpeningSteps, 1);
    dialog->show();
    // The work runs on this thread: let the dialog be drawn before it starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    dialog->repaint();
    // The request belongs to the caller, so its own display is put back after the opening. That
    // happens before the dialog is destroyed, so the request never points to a dialog that is
    // gone.
    CIProgressDisplay* outer = request.Progress;
    request.Progress = dialog.get();
    std::unique_ptr<CAdditionalReportView> view = OpenAdditionalReport(path, request, parent);
    request.Progress = outer;
    dialog.reset();
    SetCancelConfirmed(false);
    return view;
}

/*
 * Asks whether a retired item should give way to a suggested substitute and, on request, carries
 * the change through the database. The constructor copies the keys and texts out of both foods,
 * and the later steps work from those copies. CreateControls builds the widgets under their dialog
 * ids, through which DoDataExchange ties the two name labels to the stored texts. OnYesToAll asks
 * for confirmation, runs the replacement, reports what went wrong or was left alone, and closes
 * the dialog with IDOK, the id that the Yes button carries.
 */
#include "reports/framework/HandleSubstitutionDlg.h"

#include "app/UlvoApp.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

std::string SubstituteDescription(const std::string& name, const std::string& product,
                                  const std::string& supplier)
{
    // An empty part leaves no separator behind: "Milk" with no product and the supplier "Farm"
    // gives "Milk - Farm".
    std::string text = name;
    if (!product.empty())
        text += " - " + product;
    if (!supplier.empty())
        text += " - " + supplier;
    return text;
}

CHandleSubstitutionDlg::CHandleSubstitutionDlg(const CBaseFoodInterface& retired,
                                               const CBaseFoodInterface& substitute, long kind,
                                               long foodlistKey, QWidget* parent, _ConnectionPtr connection)
    : CUlvoDialog(IDD_SUBSTITUTE_FOUND, parent), m_kind(kind), m_foodlistKey(foodlistKey),
      m_connection(std::move(connection))
{
    // The retired item is noted by its key and yield key alone, while the substitute also carries
    // its data type, code and name for the replacement.
    m_retired.m_key = retired.GetKey();
    m_retired.m_yieldKey = retired.GetYieldKey();
    m_substitute.m_dataType = substitute.GetItemDataType();
    m_substitute.m_ulvoCode = substitute.GetUlvoCode();
    m_substitute.m_yieldKey = substitute.GetYieldKey();
    m_substitute.m_key = substitute.GetKey();
    m_substitute.m_name = substitute.GetName();
    m_retiredText = retired.GetName();
    m_substituteText = SubstituteDescription(substitute.GetName(), substitute.GetProductName(),
                                             substitute.GetSupplierName());
    setWindowTitle(QStringLiteral("Substitute Found"));
}

_ConnectionPtr CHandleSubstitutionDlg::Connection() const
{
    // A connection given by the caller wins. Otherwise one is asked of the application when it is
    // needed, and without an application the answer is null, which OnYesToAll treats as a failed
    // replacement.
    if (m_connection)
        return m_connection;
    CUlvoApp* app = GetUlvoApp();
    return app != nullptr ? app->OpenDatabaseConnection() : nullptr;
}

void CHandleSubstitutionDlg::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto addText = [&](const QString& text, int id, const char* name) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        // The fixed sentences pass -1 and get no id. The two name labels need theirs, because
        // DoDataExchange finds them by it.
        if (id > 0)
            mfc::SetDlgCtrlID(label, id, name);
        column->addWidget(label);
        return label;
    };
    addText(QStringLiteral("The item:"), -1, nullptr);
    QLabel* original = addText(QStringLiteral("Original Item Name"), IDC_SUB_ORIGINAL, "IDC_SUB_ORIGINAL");
    // The indent is given in dialog units and turned into pixels; the substitute's label reuses
    // the result so that both names line up.
    original->setIndent(mfc::MapDialogRect(this, 0, 0, 10, 0).width());
    addText(QStringLiteral(
                "is no longer available in the Ulvo database.  You may wish to consider this suggestion:"),
            -1, nullptr);
    QLabel* substitute =
        addText(QStringLiteral("Substitute Item Name"), IDC_SUB_SUBSTITUTE, "IDC_SUB_SUBSTITUTE");
    substitute->setIndent(original->indent());
    addText(
        QStringLiteral("Would you like to use this substitute item only this time or for every occurance in "
                       "the database?"),
        -1, nullptr);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* yes = new QPushButton(QStringLiteral("Yes"), this);
    mfc::SetDlgCtrlID(yes, mfc::IDOK, "IDOK");
    // Enter therefore answers for this one line and does not start the replacement in the
    // database.
    yes->setDefault(true);
    auto* yesToAll = new QPushButton(QStringLiteral("Yes to all"), this);
    KORVANA_SET_ID(yesToAll, IDC_SUB_YES_TO_ALL);
    auto* no = new QPushButton(QStringLiteral("No"), this);
    mfc::SetDlgCtrlID(no, mfc::IDCANCEL, "IDCANCEL");
    buttons->addWidget(yes);
    buttons->addWidget(yesToAll);
    buttons->addWidget(no);
    column->addLayout(buttons);
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 220, 0).width());
    // This is the one button with a click handler connected here; Yes and No carry the standard
    // ids IDOK and IDCANCEL instead.
    connect(yesToAll, &QPushButton::clicked, this, [this] { OnYesToAll(); });
}

void CHandleSubstitutionDlg::DoDataExchange(mfc::CDataExchange* exchange)
{
    mfc::DDX_Text(exchange, IDC_SUB_ORIGINAL, m_retiredText);
    mfc::DDX_Text(exchange, IDC_SUB_SUBSTITUTE, m_substituteText);
}

void CHandleSubstitutionDlg::OnYesToAll()
{
    // The confirmation guards the stored rows only. Whatever the answer, the dialog goes on to
    // close with IDOK below.
    if (mfc::MessageBox(this, "These changes are irreversible. Are you sure you wish to make these changes?",
                        "Substitute?", mfc::MB_YESNO | mfc::MB_ICONQUESTION) == mfc::IDYES) {
        // The replacement is one statement over the stored rows; a failure is
        // told, and the current line is still replaced as the user asked.
        std::string error;
        _ConnectionPtr connection = Connection();
        std::vector<CPersist::CReplacementPlace> places;
        // Without a connection the result is set to 1, so this case takes the same error path as a
        // failed statement, with an empty error text.
        const int result = connection ? CPersist::SearchAndReplace(connection, m_retired, m_substitute, error,
                                                                   m_kind, 0, &places)
                                      : 1;
        if (result != 0) {
            GetApplicationServices().ReportError("replace a retired item",
                                                 "The substitute could not be put in "
                                                 "place of the retired item in the database.",
                                                 error, 1);
        } else {
            // Documents whose amounts no weight converts keep the retired item:
            // the user must hear which.
            std::string left;
            // The places are read after a successful run only. Each one that could not be changed
            // is listed with the measure in its way, for example "Soup (cup), Stew (slice)".
            for (const CPersist::CReplacementPlace& place : places) {
                if (!place.replaceable)
                    left += (left.empty() ? "" : ", ") + place.name + " (" + place.blockingMeasure + ")";
            }
            // An empty list means that no place was held back, and the user is told nothing more.
            if (!left.empty())
                GetApplicationServices().ReportError(
                    "replace a retired item",
                    "The substitute has no weight for the measure these documents use the retired item in, "
                    "and the amount cannot be converted to grams; they keep the retired item: " +
                        left + ".",
                    std::string(), 1);
        }
    }
    // The caller sees IDOK even after a failed replacement; the outcome in the database is told
    // through the reported errors alone.
    EndDialog(mfc::IDOK);
}

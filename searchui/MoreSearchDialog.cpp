/*
 * Lets the user narrow a search by field, text and groups, with the choices carried over from one
 * use to the next. OnInitDialog loads the remembered choices into m_criteria, UpdateControls
 * copies them to the bound members and on to the controls, and OnOK takes the way back and
 * remembers the result. Group changes go into m_criteria at once but are remembered only on OK, so
 * a cancelled dialog leaves the remembered search as it was.
 */
#include "searchui/MoreSearchDialog.h"

#include "foundation/text/DisplayText.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"
#include "searchui/SearchUiSettings.h"
#include "searchui/SelectGroupsDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CMoreSearchDialog::CMoreSearchDialog(const std::string& searchText, int kindBits, QWidget* parent,
                                     int firstKind)
    : CUlvoDialog(IDD_MORE_SEARCH, parent), m_searchText(searchText), m_kindBits(kindBits),
      m_firstKind(firstKind)
{
}

void CMoreSearchDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("More Search Options"));
    auto* outer = new QVBoxLayout(this);
    auto* intro =
        new QLabel(QStringLiteral("Search specifically by Name, Gov. Code, Ulvo Code, or User Code. You "
                                  "may also specify certain groups to search for."),
                   this);
    intro->setWordWrap(true);
    outer->addWidget(intro);

    auto* byBox = new QGroupBox(QStringLiteral("Search by:"), this);
    auto* byLayout = new QGridLayout(byBox);
    // The order of this table is the meaning of m_field: 0 name, 1 USDA code, 2 Ulvo code, 3 user
    // code. Moving an entry means changing the switches in UpdateControls and OnOK.
    const struct
    {
        int id;
        const char* name;
        const char* text;
    } fields[] = {{IDC_MORE_NAME, "IDC_MORE_NAME", "&Name"},
                  {IDC_MORE_USDA_CODE, "IDC_MORE_USDA_CODE", "US&DA Code"},
                  {IDC_MORE_ULVO_CODE, "IDC_MORE_ULVO_CODE", "U&lvo Code"},
                  {IDC_MORE_USER_CODE, "IDC_MORE_USER_CODE", "&User Code"}};
    int column = 0;
    for (const auto& field : fields) {
        auto* radio = new QRadioButton(QString::fromUtf8(field.text), byBox);
        mfc::SetDlgCtrlID(radio, field.id, field.name);
        // Only the first button starts a group, so the four count as one set and DDX_Radio can
        // number them from it.
        if (field.id == IDC_MORE_NAME)
            mfc::SetGroupStart(radio);
        byLayout->addWidget(radio, 0, column++);
    }
    auto* text = new QLineEdit(byBox);
    KORVANA_SET_ID(text, IDC_MORE_SEARCH_TEXT);
    byLayout->addWidget(text, 1, 0, 1, 4);
    outer->addWidget(byBox);

    auto* groupBox = new QGroupBox(QStringLiteral("Search by Groups:"), this);
    auto* groupLayout = new QGridLayout(groupBox);
    auto* select = new QPushButton(QStringLiteral("&Select..."), groupBox);
    KORVANA_SET_ID(select, IDC_MORE_SELECT_GROUPS);
    auto* clear = new QPushButton(QStringLiteral("&Clear"), groupBox);
    KORVANA_SET_ID(clear, IDC_MORE_CLEAR_GROUPS);
    auto* names = new QPlainTextEdit(groupBox);
    names->setReadOnly(true);
    names->setMaximumHeight(mfc::MapDialogRect(this, 0, 0, 10, 30).height());
    KORVANA_SET_ID(names, IDC_MORE_GROUP_NAMES);
    auto* andRadio = new QRadioButton(QStringLiteral("Include ALL groups (AND)"), groupBox);
    KORVANA_SET_ID(andRadio, IDC_MORE_AND);
    mfc::SetGroupStart(andRadio);
    auto* orRadio = new QRadioButton(QStringLiteral("Include ANY group (OR)"), groupBox);
    KORVANA_SET_ID(orRadio, IDC_MORE_OR);
    // The second button stays in the group the first one opened; m_andOr is then 0 for AND and 1
    // for OR.
    mfc::SetGroupStart(orRadio, false);
    groupLayout->addWidget(select, 0, 0);
    groupLayout->addWidget(clear, 1, 0);
    groupLayout->addWidget(names, 0, 1, 2, 1);
    groupLayout->addWidget(andRadio, 2, 1);
    groupLayout->addWidget(orRadio, 3, 1);
    groupLayout->setColumnStretch(1, 1);
    outer->addWidget(groupBox);

    m_itemSearchBox =
        new QCheckBox(QStringLiteral("Search within items for matches to the above criteria."), this);
    KORVANA_SET_ID(m_itemSearchBox, IDC_MORE_ITEM_SEARCH);
    outer->addWidget(m_itemSearchBox);

    outer->addLayout(mfc::MakeOkCancelRow(this, QStringLiteral("Search")));
    resize(mfc::MapDialogRect(this, 0, 0, 230, 190).size());

    BeginMessageMap();
    OnCommand(IDC_MORE_SELECT_GROUPS, [this]() { OnSelectGroups(); });
    OnCommand(IDC_MORE_CLEAR_GROUPS, [this]() { OnClearGroups(); });
}

void CMoreSearchDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Text(dx, IDC_MORE_SEARCH_TEXT, m_searchText);
    mfc::DDX_Text(dx, IDC_MORE_GROUP_NAMES, m_groupNames);
    mfc::DDX_Radio(dx, IDC_MORE_NAME, m_field);
    mfc::DDX_Check(dx, IDC_MORE_ITEM_SEARCH, m_itemSearch);
    mfc::DDX_Radio(dx, IDC_MORE_AND, m_andOr);
}

bool CMoreSearchDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    // The criteria are set up for the kinds first and the remembered choices laid over them, so
    // this call has to stay ahead of the setters.
    InitSelectionCriteria(m_criteria, 0, m_kindBits);
    const searchui::RememberedSearch& remembered = searchui::Remembered();
    m_criteria.SetMode(remembered.moreSearchMode);
    m_criteria.SetIncludedGroups(remembered.moreSearchGroups);
    m_criteria.SetItemSearch(remembered.moreSearchItemSearch == 1);
    m_criteria.SetORSearch(remembered.moreSearchOr);
    UpdateControls();
    if (m_firstKind == 4)
        m_itemSearchBox->hide();
    return true;
}

// Carries m_criteria to the screen, after the dialog opens and after each change of the groups.
void CMoreSearchDialog::UpdateControls()
{
    // Read before UpdateData(false) below writes m_searchText over the box.
    const std::string typed = GetDlgItemText(IDC_MORE_SEARCH_TEXT);
    // Mode and button index differ, so they are translated here and back again in OnOK. A
    // remembered mode 3 selects button 1, the USDA code, and OnOK turns 1 into 3 again. Any mode
    // other than 2, 3 or 4 shows as a search by name.
    switch (m_criteria.GetMode()) {
    case 2:
        m_field = 2;
        break;
    case 3:
        m_field = 1;
        break;
    case 4:
        m_field = 3;
        break;
    default:
        m_field = 0;
        break;
    }
    m_andOr = m_criteria.GetORSearch() == 1 ? 1 : 0;
    m_groupNames = GetGroupNamesText(m_criteria.GetIncludedGroups());
    m_itemSearch = m_criteria.GetItemSearch() ? 1 : 0;
    // While the dialog is still opening, it is not visible and its box is empty, so the text given
    // to the constructor survives. Once it is visible, the box counts even when the user has
    // emptied it.
    if (isVisible() || !typed.empty())
        m_searchText = typed;
    UpdateData(false);
}

// Starts the group dialog from the groups already chosen. Cancelling it leaves both the criteria
// and the controls alone.
void CMoreSearchDialog::OnSelectGroups()
{
    CSelectGroupsDialog dialog(m_firstKind, m_criteria.GetIncludedGroups(), nullptr);
    if (dialog.DoModal() == mfc::IDOK) {
        m_criteria.SetIncludedGroups(dialog.GetSelectedGroups());
        UpdateControls();
    }
}

void CMoreSearchDialog::OnClearGroups()
{
    m_criteria.ClearIncludedGroups();
    UpdateControls();
}

void CMoreSearchDialog::OnOK()
{
    // When the exchange fails, the dialog stays open and nothing is stored.
    if (!UpdateData(true))
        return;
    switch (m_field) {
    case 1:
        m_criteria.SetMode(3);
        break;
    case 2:
        m_criteria.SetMode(2);
        break;
    case 3:
        m_criteria.SetMode(4);
        break;
    default:
        m_criteria.SetMode(0);
        break;
    }
    m_criteria.SetORSearch(m_andOr == 1 ? 1 : 0);
    m_criteria.SetItemSearch(m_itemSearch == 1);
    // Written only here, after the criteria are complete. The search text is not among the
    // remembered values.
    searchui::RememberedSearch& remembered = searchui::Remembered();
    remembered.moreSearchGroups = m_criteria.GetIncludedGroups();
    remembered.moreSearchMode = m_criteria.GetMode();
    remembered.moreSearchItemSearch = m_itemSearch;
    remembered.moreSearchOr = m_criteria.GetORSearch();
    EndDialog(mfc::IDOK);
}

/*
 * Checks an item's name before it is accepted, and lets the user pick the product and supplier the
 * item belongs to. The name check runs from cheap to costly: trimming, the tab and the length need
 * no connection, a name that equals the current one but for letter case is then let through, and
 * the database is asked last. That search takes the supplier and product keys from the item, the
 * two values the pickers set, so a name is judged against the choice the item holds at that
 * moment. Failures are all reported on the name control.
 */
#include "editors/ItemNameValidation.h"

#include "editors/FoodPageServices.h"
#include "editors/SelectListItemDialog.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/DuplicateChecks.h"
#include "resources/resource.h"

#include <QString>

namespace {

constexpr unsigned kExclamation = 48;
constexpr int kMaxNameLength = 60;

} // namespace

std::string TrimText(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

// Counts as QString does, in UTF-16 units: "é" is 1 though it takes two bytes in UTF-8, while an
// emoji is commonly 2.
int CharacterCount(const std::string& text)
{
    return static_cast<int>(QString::fromStdString(text).size());
}

bool ValidateItemName(std::string& name, CBaseFoodInterface& item, CValidationError& error)
{
    name = TrimText(name);
    if (name.empty()) {
        error.Set(IDC_INFO_NAME, "Name is empty.", kExclamation);
        return false;
    }
    if (name.find('\t') != std::string::npos) {
        error.Set(IDC_INFO_NAME, "The name cannot contain a tab char.", kExclamation);
        return false;
    }
    // A stored name can be longer than anything the edit lets the user type.
    if (CharacterCount(name) > kMaxNameLength) {
        error.Set(IDC_INFO_NAME, "The name must be 60 characters or less.", kExclamation);
        return false;
    }
    // Comes after the length check, so an unchanged stored name of 61 characters is still refused.
    const QString current = QString::fromStdString(item.GetNameOfKind(0));
    if (QString::fromStdString(name).compare(current, Qt::CaseInsensitive) == 0)
        return true;
    // A database out of reach is said as every command says it, whether the
    // connection could not be opened or was lost during the check.
    const auto unreachable = [&error] {
        error.Set(IDC_INFO_NAME,
                  "The name could not be checked against the database. " +
                      daxLayer::DescribeDatabaseUnavailable(),
                  kExclamation);
        return false;
    };
    _ConnectionPtr connection = GetFoodPageServices().OpenConnection();
    if (connection == nullptr)
        return unreachable();
    std::string message;
    const int result =
        CPersist::CheckDuplicateName(connection, name, item.GetSupplierKey(), item.GetProductKey(), message);
    if (result == 2) {
        error.Set(IDC_INFO_NAME, "There is already a document with that name.", kExclamation);
        return false;
    }
    // The result 2, a found duplicate, has been dealt with. What remains is a failed query, tested
    // first for a lost connection so that the query's own message is shown when the database is
    // still within reach.
    if (result != 0 && daxLayer::IsDatabaseUnavailable(connection))
        return unreachable();
    if (result != 0) {
        error.Set(IDC_INFO_NAME, "The name could not be checked against the database: " + message,
                  mfc::MB_ICONERROR);
        return false;
    }
    return true;
}

bool ChooseProduct(CBaseFoodInterface& item, QWidget* parent)
{
    CSelectProductDialog dialog(parent);
    if (!dialog.ReadCurrentList() || dialog.DoModal() != mfc::IDOK)
        return false;
    item.SetProductKey(dialog.GetSelectedData());
    return true;
}

bool ChooseSupplier(CBaseFoodInterface& item, QWidget* parent)
{
    CSelectSupplierDialog dialog(parent);
    if (!dialog.ReadCurrentList() || dialog.DoModal() != mfc::IDOK)
        return false;
    item.SetSupplierKey(dialog.GetSelectedData());
    return true;
}

#pragma once
// The property grid: categories of items, each item a caption with a value
// text, optional child items, a choice list (constraints), in-place buttons
// and an in-place editor. Items tell the grid's owner what happened through
// notification codes; subclasses change behaviour through the virtual
// operations (value changed, after edit, in-place button, child insertion).

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CXTPPropertyGrid;
class CXTPPropertyGridItem;
class QTreeView;
class QLabel;
class QPainter;

namespace toolkit {

// The message number owners receive grid notifications under.
constexpr int kPropertyGridNotifyMessage = 10975;

enum class GridNotification : int
{
    SortChanged = 1,
    SelectionChanged = 2,
    ValueChanged = 3,
    EditChanged = 4, // the in-place edit's text changed while typing
    InplaceButtonDown = 5,
    ItemExpandChanged = 7,
    AfterEdit = 12, // an edit was finished and accepted
};

// Item flags: an edit box, the "..." button, the drop-down button.
constexpr int kGridItemHasEdit = 1;
constexpr int kGridItemHasExpandButton = 2;
constexpr int kGridItemHasComboButton = 4;
// Identifiers of the buttons those flags create.
constexpr int kGridButtonExpand = 100;
constexpr int kGridButtonCombo = 101;

enum class PropertySort : int
{
    Categorized = 0,
    Alphabetical = 1, // items sorted by caption, categories hidden
    NoSort = 2,
};

} // namespace toolkit

// One choice of an item's list.
class CXTPPropertyGridItemConstraint
{
public:
    QString GetText() const { return text_; }
    std::intptr_t GetData() const { return data_; }
    void SetData(std::intptr_t data) { data_ = data; }
    int GetImage() const { return image_; }
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    int GetIndex() const { return index_; }

private:
    friend class CXTPPropertyGridItemConstraints;
    QString text_;
    std::intptr_t data_ = 0;
    int image_ = -1;
    bool enabled_ = true;
    int index_ = 0;
};

class CXTPPropertyGridItemConstraints
{
public:
    CXTPPropertyGridItemConstraint* AddConstraint(const QString& text, std::intptr_t data = 0,
                                                  int image = -1);
    int GetCount() const { return static_cast<int>(constraints_.size()); }
    CXTPPropertyGridItemConstraint* GetAt(int index) const;
    void RemoveAt(int index);
    void RemoveAll();
    // -1 when there is none.
    int FindConstraint(const QString& text) const;
    int FindConstraintByData(std::intptr_t data) const;
    // Index of the current choice; -1 when the value is a typed text.
    int GetCurrent() const { return current_; }
    void SetCurrent(int index) { current_ = index; }

private:
    std::vector<std::unique_ptr<CXTPPropertyGridItemConstraint>> constraints_;
    int current_ = -1;
};

class CXTPPropertyGridInplaceButton
{
public:
    CXTPPropertyGridInplaceButton(CXTPPropertyGridItem* item, int id, QString caption)
        : item_(item), id_(id), caption_(std::move(caption))
    {
    }
    virtual ~CXTPPropertyGridInplaceButton() = default;
    int GetID() const { return id_; }
    QString GetCaption() const { return caption_; }
    CXTPPropertyGridItem* GetItem() const { return item_; }
    // A disabled button is drawn greyed and ignores clicks.
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // True when the button draws its own face content (in place of its caption).
    virtual bool IsOwnerDrawn() const { return false; }
    // Draws the face content over the toolkit's button face; enabled is
    // false when the button or the grid is disabled.
    virtual void Draw(QPainter*, const QRect&, bool /*enabled*/) const {}

private:
    friend class CXTPPropertyGridInplaceButtons;
    CXTPPropertyGridItem* item_;
    int id_;
    QString caption_;
    bool enabled_ = true;
};

class CXTPPropertyGridInplaceButtons
{
public:
    explicit CXTPPropertyGridInplaceButtons(CXTPPropertyGridItem* item) : item_(item) {}
    CXTPPropertyGridInplaceButton* AddButton(int id, const QString& caption = QStringLiteral("..."));
    // Adds a button of the caller's class (takes ownership).
    CXTPPropertyGridInplaceButton* AddButton(CXTPPropertyGridInplaceButton* button);
    int GetCount() const { return static_cast<int>(buttons_.size()); }
    CXTPPropertyGridInplaceButton* GetAt(int index) const;
    CXTPPropertyGridInplaceButton* Find(int id) const;
    void Remove(int id);
    void RemoveAll() { buttons_.clear(); }

private:
    CXTPPropertyGridItem* item_;
    std::vector<std::unique_ptr<CXTPPropertyGridInplaceButton>> buttons_;
};

// Child items of a category or item, in order; owned by their parent.
class CXTPPropertyGridItems
{
public:
    int GetCount() const { return static_cast<int>(items_.size()); }
    CXTPPropertyGridItem* GetAt(int index) const;
    // Searches this list and every level below it; null when none has that id.
    CXTPPropertyGridItem* FindItem(int id) const;

private:
    friend class CXTPPropertyGridItem;
    friend class CXTPPropertyGrid;
    std::vector<std::unique_ptr<CXTPPropertyGridItem>> items_;
};

class CXTPPropertyGridItem
{
public:
    explicit CXTPPropertyGridItem(const QString& caption, const QString& value = {});
    virtual ~CXTPPropertyGridItem();
    CXTPPropertyGridItem(const CXTPPropertyGridItem&) = delete;
    CXTPPropertyGridItem& operator=(const CXTPPropertyGridItem&) = delete;

    int GetID() const { return id_; }
    void SetID(int id) { id_ = id; }
    // A value the owner keeps with the row (what a row's change left, say).
    std::intptr_t GetItemData() const { return itemData_; }
    void SetItemData(std::intptr_t data) { itemData_ = data; }
    QString GetCaption() const { return caption_; }
    void SetCaption(const QString& caption);
    QString GetValue() const { return value_; }
    // Stores the value without telling the owner.
    virtual void SetValue(const QString& value);
    // The text shown in the value column.
    virtual QString GetViewValue() const { return value_; }

    // A new value from the user or from code: stores it and tells the owner
    // (ValueChanged).
    virtual void OnValueChanged(const QString& value);
    // Called when the user leaves the in-place edit with a text. False keeps
    // the edit open with the text as typed and takes nothing. The base tells
    // the owner (AfterEdit) and accepts.
    virtual bool OnAfterEdit(QString& value);
    // Why OnAfterEdit refused the text: the grid shows it at the open edit,
    // so that the user knows what to type.
    virtual QString GetRefusalText(const QString& value) const;
    // An in-place button was pressed. The base offers it to the owner
    // (InplaceButtonDown); when the owner does not handle it, the drop-down
    // button opens the choice list.
    virtual void OnInplaceButtonDown(CXTPPropertyGridInplaceButton* button);
    // Called when the item is inserted under a category or item of a grid.
    virtual void OnAddChildItem() {}
    // A double click on the row. The base steps a choice list to its next
    // choice and otherwise opens the edit.
    virtual void OnLButtonDblClk();
    // A widget the row shows in its value area while the row is on screen
    // (destroyed when it leaves); null for none.
    virtual QWidget* CreateValueWidget(QWidget* parent);
    // -1 for no check box in the value area, else 0 or 1.
    virtual int GetCheckBoxState() const { return -1; }

    int GetFlags() const { return flags_; }
    // Replaces the in-place buttons with those the flags ask for.
    void SetFlags(int flags);
    CXTPPropertyGridInplaceButtons* GetInplaceButtons() { return &buttons_; }
    CXTPPropertyGridItemConstraints* GetConstraints() { return &constraints_; }
    // Whether a text outside the choice list may be typed.
    bool GetConstraintEdit() const { return constraintEdit_; }
    void SetConstraintEdit(bool edit) { constraintEdit_ = edit; }
    // 0 for no limit.
    int GetMaxLength() const { return maxLength_; }
    void SetMaxLength(int length) { maxLength_ = length; }

    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool IsHidden() const { return hidden_; }
    virtual void SetHidden(bool hidden);
    QString GetDescription() const { return description_; }
    void SetDescription(const QString& text);
    QString GetTooltip() const { return tooltip_; }
    void SetTooltip(const QString& text) { tooltip_ = text; }

    bool IsCategory() const { return category_; }
    bool IsExpanded() const { return expanded_; }
    void Expand();
    void Collapse();
    bool HasChilds() const { return children_.GetCount() > 0; }
    CXTPPropertyGridItems* GetChilds() { return &children_; }
    const CXTPPropertyGridItems* GetChilds() const { return &children_; }
    CXTPPropertyGridItem* GetParentItem() const { return parent_; }
    // Takes ownership; when this item is in a grid the child's OnAddChildItem runs.
    CXTPPropertyGridItem* AddChildItem(CXTPPropertyGridItem* item);
    // Moves the child at from to the position to (both within the children);
    // false when either is outside them.
    bool MoveChildItem(int from, int to);

    CXTPPropertyGrid* GetGrid() const { return grid_; }
    // The row's place among the lines changed (after a refresh, an expansion,
    // a scroll or a resize); items that place windows over their row move
    // them here.
    virtual void OnIndexChanged() {}
    // The item is on screen: in a grid, not hidden, and every parent expanded.
    bool IsRowVisible() const;
    // The whole row and its value area in the grid view's viewport; empty
    // when the row is not on screen.
    QRect GetItemRect() const;
    QRect GetValueRect() const;
    // 0 for a category, 1 for its items, 2 for their children and so on.
    int GetIndent() const;
    void Select();
    bool IsSelected() const;
    // Repaints the row.
    void Redraw();

protected:
    // Tells the grid's owner; answers its result (0 without a grid or owner).
    long NotifyGrid(toolkit::GridNotification code);
    QString value_;
    bool category_ = false;

private:
    friend class CXTPPropertyGrid;
    void Attach(CXTPPropertyGrid* grid);

    int id_ = 0;
    std::intptr_t itemData_ = 0;
    QString caption_;
    QString description_;
    QString tooltip_;
    int flags_ = 0;
    CXTPPropertyGridInplaceButtons buttons_;
    CXTPPropertyGridItemConstraints constraints_;
    bool constraintEdit_ = false;
    int maxLength_ = 0;
    bool readOnly_ = false;
    bool hidden_ = false;
    bool expanded_ = false;
    CXTPPropertyGridItems children_;
    CXTPPropertyGridItem* parent_ = nullptr;
    CXTPPropertyGrid* grid_ = nullptr;
};

class CXTPPropertyGridItemCategory : public CXTPPropertyGridItem
{
public:
    explicit CXTPPropertyGridItemCategory(const QString& caption);
};

// A yes/no value, as a check box or as a True/False list.
class CXTPPropertyGridItemBool : public CXTPPropertyGridItem
{
public:
    explicit CXTPPropertyGridItemBool(const QString& caption, bool value = false);
    bool GetBool() const { return bool_; }
    void SetBool(bool value);
    // The value texts; compared ignoring case.
    void SetTrueFalseText(const QString& trueText, const QString& falseText);
    QString GetValueText(bool value) const;
    void SetCheckBoxStyle(bool checkBox);
    bool IsCheckBoxStyle() const { return checkBox_; }
    void SetValue(const QString& value) override;
    int GetCheckBoxState() const override { return checkBox_ ? (bool_ ? 1 : 0) : -1; }
    QString GetViewValue() const override;

private:
    void ResetConstraints();
    bool bool_;
    bool checkBox_ = false;
    QString trueText_ = QStringLiteral("True");
    QString falseText_ = QStringLiteral("False");
};

// One of a list of choices, each with its data; the item's enum is the
// current choice's data.
class CXTPPropertyGridItemEnum : public CXTPPropertyGridItem
{
public:
    explicit CXTPPropertyGridItemEnum(const QString& caption, std::intptr_t value = 0);
    std::intptr_t GetEnum() const { return enum_; }
    void SetEnum(std::intptr_t value);
    void SetValue(const QString& value) override;

private:
    std::intptr_t enum_;
};

// A whole number; with a spin button its range holds.
class CXTPPropertyGridItemNumber : public CXTPPropertyGridItem
{
public:
    explicit CXTPPropertyGridItemNumber(const QString& caption, long value = 0);
    long GetNumber() const { return number_; }
    void SetNumber(long value);
    void SetValue(const QString& value) override;
    // Refuses a text that is not a whole number, and one outside the spin
    // button's range.
    bool OnAfterEdit(QString& value) override;
    QString GetRefusalText(const QString& value) const override;
    // A spin button with the range (default 0 to 100).
    void AddSpinButton(int minimum = 0, int maximum = 100);
    bool HasSpinButton() const { return spin_; }
    int GetSpinMinimum() const { return minimum_; }
    int GetSpinMaximum() const { return maximum_; }

private:
    long number_;
    bool spin_ = false;
    int minimum_ = 0;
    int maximum_ = 100;
};

// A decimal number shown with a printf format of one floating-point field
// ("%0.2f"). A text that is not a number is refused.
class CXTPPropertyGridItemDouble : public CXTPPropertyGridItem
{
public:
    CXTPPropertyGridItemDouble(const QString& caption, double value = 0.0,
                               const QString& format = QStringLiteral("%0.2f"));
    double GetDouble() const { return double_; }
    void SetDouble(double value);
    QString GetFormat() const { return format_; }
    void SetValue(const QString& value) override;
    bool OnAfterEdit(QString& value) override;
    QString GetRefusalText(const QString& value) const override;
    // Reads digits with at most one "." or "," as the decimal point and an
    // optional leading sign; false for anything else.
    static bool ParseDouble(const QString& text, double& value);

private:
    QString Format(double value) const;
    double double_;
    QString format_;
};

// A font, chosen through the font dialog from the "..." button.
class CXTPPropertyGridItemFont : public CXTPPropertyGridItem
{
public:
    CXTPPropertyGridItemFont(const QString& caption, const QFont& font);
    QFont GetFont() const { return font_; }
    void SetFont(const QFont& font);
    void OnInplaceButtonDown(CXTPPropertyGridInplaceButton* button) override;

    // The dialog that chooses a font (the system's font dialog unless replaced);
    // answers false when cancelled. Returns the previous one.
    using FontChooser = std::function<bool(QFont&, QWidget*)>;
    static FontChooser SetFontChooser(FontChooser chooser);

private:
    QFont font_;
};

class GridModel;
class GridDelegate;

class CXTPPropertyGrid : public QWidget
{
public:
    explicit CXTPPropertyGrid(QWidget* parent = nullptr);
    ~CXTPPropertyGrid() override;

    CXTPPropertyGridItem* AddCategory(const QString& caption);
    CXTPPropertyGridItems* GetCategories() { return &categories_; }
    CXTPPropertyGridItem* FindItem(int id) const { return categories_.FindItem(id); }
    void ResetContent();

    CXTPPropertyGridItem* GetSelectedItem() const;
    // Selects the line at that position among the lines on screen (line 0
    // is the first category); false when there is none.
    bool SetCurSel(int line);
    int GetCurSel() const;
    // Opens the in-place edit of an item; false when it has none.
    bool EditItem(CXTPPropertyGridItem* item);

    void ShowHelp(bool show);
    bool IsHelpVisible() const;
    // The share of the width the captions take (0.5 by default): the
    // owner's choice. The user drags the divider between captions and values;
    // the user's share holds over the owner's from then on, and stays when
    // the grid is resized.
    void SetViewDivider(double ratio);
    // The share in force: the user's when dragged, else the owner's.
    double GetViewDivider() const { return userDivider_ > 0 ? userDivider_ : divider_; }
    // Keeps the user's share in the application profile under the name
    // (section "Property Grids"), so that the grid shown under that name
    // next time opens at it; a share stored before is taken at once.
    void KeepViewDivider(const QString& name);
    QString GetDividerProfileName() const { return dividerName_; }
    static constexpr const char* kDividerProfileSection = "Property Grids";
    void SetTheme(int theme) { theme_ = theme; }
    int GetTheme() const { return theme_; }
    void SetPropertySort(toolkit::PropertySort sort);
    toolkit::PropertySort GetPropertySort() const { return sort_; }
    void ShowInplaceButtonsAlways(bool always);
    bool IsShowInplaceButtonsAlways() const { return buttonsAlways_; }

    using NotifyHandler = std::function<long(toolkit::GridNotification, CXTPPropertyGridItem*)>;
    void SetNotifyHandler(NotifyHandler handler) { notify_ = std::move(handler); }
    long Notify(toolkit::GridNotification code, CXTPPropertyGridItem* item);

    QTreeView* GetView() const { return view_; }
    // Rebuilds the lines from the items (after items were added or hidden).
    void Refresh();
    // The width that shows every caption and value of the lines on screen
    // whole at the divider in force.
    int GetWidthForWholeTexts() const;
    // The width that shows every caption and value whole with the divider
    // right after the widest caption: no wider than its texts.
    int GetWidthForCaptionsAndValues() const;
    // The width of the widest heading shown, its indentation included.
    int GetWidthForHeadings() const;
    // From now on the owner's divider stands right after the widest caption
    // at every size (the user's own share, when dragged, holds).
    void FitDividerToCaptions();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CXTPPropertyGridItem;
    friend class GridModel;
    friend class GridDelegate;

    void ItemChanged(CXTPPropertyGridItem* item);
    void ItemExpansion(CXTPPropertyGridItem* item, bool expanded);
    void UpdateDescription();
    void PlaceValueWidgets();
    void ApplyExpansion();
    void NotifyIndexChanged();
    // Sizes the caption column from the divider and the laid-out view.
    void ApplyDivider();
    bool NearDivider(int x) const;
    // The user set the share: it holds, and is stored when the grid keeps it.
    void SetUserDivider(double ratio, bool store);

    CXTPPropertyGridItems categories_;
    QTreeView* view_;
    GridModel* model_;
    GridDelegate* delegate_;
    QWidget* help_;
    QLabel* helpCaption_;
    QLabel* helpText_;
    NotifyHandler notify_;
    toolkit::PropertySort sort_ = toolkit::PropertySort::Categorized;
    double divider_ = 0.5;
    double userDivider_ = 0.0; // 0: the user has not set one
    QString dividerName_;
    bool applyingDivider_ = false;
    bool dividerFitsCaptions_ = false;
    bool draggingDivider_ = false;
    int theme_ = 0;
    bool buttonsAlways_ = false;
    bool rebuilding_ = false;
};

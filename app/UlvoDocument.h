#pragma once
// The document bases of the program's item windows. A document shows one
// database item (or one read from an exchange file); it is opened through an
// item path (app/ItemPath.h) that carries the item's key, takes the item's
// record lock while it is open, honours the database's security, and asks to
// save on close only when the item was changed.

#include "app/UlvoView.h"
#include "foundation/types/ItemKey.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/DocView.h"

#include "platform/win/WinTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CBaseFoodInterface;
class QWidget;

class CUlvoDocument : public mfc::CDocument, public IUlvoItemDocument
{
    KORVANA_DECLARE_DYNAMIC(CUlvoDocument)
public:
    virtual int GetDocumentType() const { return 0; }
    virtual std::string GetTypeName() const { return "Undefined Type String"; }
    std::string GetItemName() const override { return {}; }

    bool IsNewItem() const { return m_newItem != 0; }
    void SetNewItem(bool on) { m_newItem = on ? 1 : 0; }
    bool IsDiskDocument() const { return m_diskDocument != 0; }
    void SetDiskDocument(bool on) { m_diskDocument = on ? 1 : 0; }
    bool IsReadOnly() const { return m_readOnly != 0; }
    void SetReadOnly(bool on) { m_readOnly = on ? 1 : 0; }
    bool IsClosing() const { return m_closing != 0; }

protected:
    int m_closing = 0;
    int m_newItem = 0;
    int m_diskDocument = 0;
    int m_readOnly = 0;
};

class CBaseFoodDocument : public CUlvoDocument
{
    KORVANA_DECLARE_DYNAMIC(CBaseFoodDocument)
public:
    CBaseFoodDocument();
    ~CBaseFoodDocument() override;

    // --- What each kind of document gives -----------------------------------------
    // The item of the key, loaded (or created when newItem) by the kind's
    // loader; status as the loaders report it (0 success).
    virtual std::unique_ptr<CBaseFoodInterface> LoadItemFromDB(_ConnectionPtr connection, const CItemKey& key,
                                                               bool newItem, bool applySecurity, int& status);
    virtual void SetBaseFood(std::unique_ptr<CBaseFoodInterface> item);
    // The item's edit sheet (newItem: a new item); true when the user
    // confirmed it.
    virtual bool EditItem(bool newItem);
    // The text of the document's window titles: the item's name.
    virtual std::string GetFrameTitle() const;
    // What its item windows show as their title: the frame title, " *" while
    // changed, then " - " and the file the item came from.
    std::string GetFrameWindowText() const;

    CBaseFoodInterface* GetBaseFood() const { return m_item.get(); }
    std::string GetItemName() const override;
    std::string GetDiskFilePath() const override;
    bool IsLockedByOtherUser() const override { return !m_lockHolder.empty(); }
    const std::string& GetLockHolder() const { return m_lockHolder; }
    // The frame's next close request is refused once (a form view has just
    // left its print preview).
    void SetKeepOpen(bool on) { m_keepOpen = on ? 1 : 0; }

    // --- Opening, locking, closing -------------------------------------------------
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    void OnCloseDocument() override;
    void DeleteContents() override;
    // Stores the path (a built path gets the item's name in front), titles
    // the document and adds the path to the recent files unless the item is
    // new from a file.
    void SetPathName(const std::string& path, bool addToRecentFiles = true) override;
    void SetModifiedFlag(bool modified = true) override;
    bool CanCloseFrame(mfc::CFrameWnd* frame) override;
    // Asks whether to save only when the document was changed; a new or
    // changed item is saved on Yes (refused for a read-only one).
    bool SaveModified() override;

    bool OpenExistingDocument(const CItemKey& key);
    int LoadAndSetItem(_ConnectionPtr connection, const CItemKey& key, bool newItem, bool applySecurity);
    // 1 when the item may be opened (possibly read-only), 0 when not.
    int CheckItemSecurity(_ConnectionPtr connection, const CItemKey& key);
    // Takes (acquire) or releases the record lock of the key (none: the
    // item's); 1 on success or when the user opens a locked item anyway.
    // The lock of a copy that ended, met on the way, is freed and said in a
    // line naming the item (itemName, else the document's item).
    int CheckRecordLock(bool acquire, const CItemKey* key = nullptr,
                        const std::string& itemName = std::string());
    // Reloads the item from the database; refused while closing.
    bool RefreshItem();
    // The whole item read again from the database as it is stored now (its
    // own rows too, not only its ingredients' data), the window's changes
    // dropped and its views updated; false when it could not be read.
    bool ReloadStoredItem();
    // The stored items the document's item shows below itself, at every
    // depth (a recipe's foods and those of its sub-recipes, a label's
    // recipes and theirs), each with the modification stamp it was loaded
    // with.
    std::map<long, SYSTEMTIME> GetShownItems() const;
    // The items it shows read again from the database, its own rows and
    // edits kept, and its views updated; false when they could not be read.
    bool RefreshShownItems();
    // Where an item it shows is stored at another version than the window
    // loaded (another copy of the program or a tool changed it), the items
    // are read again as RefreshShownItems does: a save or a print of the
    // window shows what is stored, not a sub-recipe as it was. True when
    // the window shows them as stored (already, or now); false when the
    // stored stamps or the items could not be read.
    // The names of the items shown that no stored row holds any longer
    // (another copy or user deleted them): gone is filled when not null.
    bool BringShownItemsUpToDate(std::vector<std::string>* gone = nullptr);
    // How the window stands against the database once it has caught up
    // with what another copy of the program or a tool stored since it loaded.
    enum class StoredCatchUp
    {
        Current, // it shows what is stored (already, or now)
        Behind,  // its own item was stored since, and it holds changes of its own
        Unread,  // the stored stamps or the items could not be read
    };
    // The items it shows that were stored since are read again, its own rows
    // and edits kept; its own item, stored since, is read again whole when
    // the window holds no changes of its own (no change is ever dropped
    // here: a window with changes is Behind, storedStamp then the stamp of
    // the stored item). An item deleted under the window is left to its
    // save and close to say.
    StoredCatchUp CatchUpWithStored(SYSTEMTIME* storedStamp = nullptr);
    // The stored stamp of its own item the user was last told the window is
    // behind of, so that the same change is said once.
    const SYSTEMTIME& GetBehindToldStamp() const { return m_behindTold; }
    void SetBehindToldStamp(const SYSTEMTIME& stamp) { m_behindTold = stamp; }
    // Before a print, a preview or an export of a window: it catches up
    // with what is stored; where it holds changes of its own over an item
    // stored since, the user is told the window is behind and asked whether
    // to go on with what it shows (what, in a few words: "Print").
    // False when the user said No.
    bool CatchUpBeforeOutput(const std::string& what, QWidget* parent = nullptr);
    bool CatchUpForOutput(const std::string& what, QWidget* parent) override
    {
        return CatchUpBeforeOutput(what, parent);
    }
    // The title of the document's windows refreshed.
    void UpdateFrameTitles();
    // The main frame's task panel shows this document's kind.
    void NotifyMainFrame();
    // The item saved as a close or the Save command saves it: a disk
    // document to its file, a new item through Save As, any other to the
    // database; false when it was not saved (the reason shown).
    virtual bool SaveItem();
    // Whether a save of any item window is under way (its questions run the
    // event loop): what other copies stored is brought to the windows after.
    static bool IsAnySaveRunning();

    // --- Saving (DocumentSave.cpp) ------------------------------------------------
    // Save (57603), Save As (57604) and Save to File (56017).
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileSaveToFile();
    // Save is offered while the document is changed, or typing in one of its
    // windows is not yet taken, and it is not read-only (a read-only window
    // offers it too, and says why it does not save).
    bool CanSave() const { return m_readOnly == 0 && (IsModified() || HasPendingEdits()); }
    // Why a read-only window cannot save (its lock holder named when one
    // is known), with Save As as the way out.
    void TellReadOnly() const;
    // Typing in the document's windows not yet written into the item: an
    // open cell editor, a field not yet left.
    bool HasPendingEdits() const;
    // Every way of saving starts here: each window ends the editing in front
    // of the user (an open cell editor, the active page of a sheet) and
    // writes it into the item. False, with the window's own message and
    // nothing saved, when a value cannot be taken.
    bool CommitPendingEdits();
    // The item saved under its key (asNew: the end of a Save As), in one
    // transaction with its audit entry; 1 when saved, 0 when not (the reason
    // shown, the database as it was and the document still modified).
    int SaveToDatabase(int asNew);
    // The item saved as a new item with the name the Save As dialog gives;
    // 1 when saved. A failure puts the item's key, name, codes, owner, groups
    // and lock back as they were.
    virtual int SaveItemAs();
    // When another writer deleted the stored item behind this window (the
    // lock kept out only those that keep locks): asks, naming who where the
    // database knows it, whether to store the window's item again as a new
    // item under its name. IDYES when it was stored again, IDNO when the
    // user left it gone, IDCANCEL to stay; 0 when the item is stored (or is
    // no stored item). closing: asked as the window closes.
    int OfferToStoreAgain(_ConnectionPtr connection, bool closing, const SYSTEMTIME& changedAt,
                          const std::string& changedBy, const std::string& changedWith);
    // The Save As dialog (the application's when installed); IDOK with the
    // new name and key (-1: a new key at save time).
    virtual int RunSaveAsDialog(std::string& name, int& productKey, int& supplierKey, long& newKey);
    // 1 when another item than key holds the user code (the message shown:
    // while clearing, that the copy is saved without it).
    int CheckUserCode(_ConnectionPtr connection, const std::string& userCode, long key, bool clearing);
    // After a save: the path, the titles and the message; `file` names the
    // exchange file when the item was saved there instead of the database.
    int OnItemSaved(int asNew, const std::string& file = {});
    // The item written to the exchange file; 1 on success.
    int SaveToFile(const std::string& path);

private:
    std::unique_ptr<CBaseFoodInterface> m_item;
    std::string m_lockHolder;
    SYSTEMTIME m_behindTold{};
    // The holder in words: another user, or another copy of the program.
    std::string m_lockHolderWords;
    int m_keepOpen = 0;
    // A Save As that stores a deleted item again under its name, without
    // asking a name.
    bool m_storingAgain = false;
    // The lock this document holds, to release it when it closes.
    bool m_holdsLock = false;
    CItemKey m_lockedKey;

public:
    // The exchange file the item was read from; empty for a database item.
    void SetDiskFile(const std::string& path) { m_diskFile = path; }

private:
    std::string m_diskFile;
};

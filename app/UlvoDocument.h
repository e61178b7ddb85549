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

#include <memory>
#include <string>

class CBaseFoodInterface;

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
    int CheckRecordLock(bool acquire, const CItemKey* key = nullptr);
    // Reloads the item from the database; refused while closing.
    bool RefreshItem();
    // The title of the document's windows refreshed.
    void UpdateFrameTitles();
    // The main frame's task panel shows this document's kind.
    void NotifyMainFrame();
    // The item saved to the database (the plain save; a failure is shown and
    // answers false).
    virtual bool SaveItem();

private:
    std::unique_ptr<CBaseFoodInterface> m_item;
    std::string m_lockHolder;
    int m_keepOpen = 0;
    // The lock this document holds, to release it when it closes.
    bool m_holdsLock = false;
    CItemKey m_lockedKey;

public:
    // The exchange file the item was read from; empty for a database item.
    void SetDiskFile(const std::string& path) { m_diskFile = path; }

private:
    std::string m_diskFile;
};

#pragma once
// One HACCP item or heading with its children. The item's text lives in HACCP
// (one row per distinct name, keyed by a text id), its type and heading flag
// in URecipeHACCPInfo (keyed by the item key), its place in the tree in
// URecipeHACCPTree and the recipes that carry it in BaseFoodHACCP. A value
// type: copies are deep. Only headings hold children.

#include "platform/ado/Ado.h"

#include <string>
#include <vector>

class CHACCPInfo
{
public:
    CHACCPInfo() = default;
    CHACCPInfo(int key, std::string name, bool isHeading, int type)
        : m_key(key), m_isHeading(isHeading), m_name(std::move(name)), m_type(type)
    {
    }

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    int GetParentKey() const { return m_parentKey; }
    void SetParentKey(int key) { m_parentKey = key; }
    int GetTextId() const { return m_textId; }
    void SetTextId(int id) { m_textId = id; }
    bool IsHeading() const { return m_isHeading; }
    void SetIsHeading(bool heading) { m_isHeading = heading; }
    std::string GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }

    // Key -1 or 0 or more, a name, and type 1 or 2.
    bool IsValid() const;

    const std::vector<CHACCPInfo>& GetChildren() const { return m_children; }
    // False when the position is not below the child count.
    bool GetChildAt(unsigned position, CHACCPInfo& child) const;
    // Appends a copy when this record is a heading; otherwise does nothing.
    void AddChild(CHACCPInfo child);

    // Loads every descendant of this record of the given type: 0, or 1 with
    // the reason appended to error. The first failing child ends the load;
    // children added before it stay.
    int LoadChildren(_ConnectionPtr connection, int type, std::string& error);
    // Reloads key, heading flag, name, parent key and type by the record's
    // key: 0 or 1. The text id and the children are left as they are.
    int LoadFromDB(_ConnectionPtr connection, std::string& error);
    // Writes text row, item row and, for a new item under a parent, its tree
    // link, all or nothing: 0 saved; 1 failed (a new item whose name another
    // text already has is refused this way); 2 the database refused a row or
    // an existing item was renamed to a name that another item's text has.
    // A saved record carries the text id and key the save gave it.
    int SaveToDB(_ConnectionPtr connection, std::string& error);
    // Deletes the item with its recipe links and tree link, and its text when
    // no other item shares it, all or nothing: 0 or 1. An item that still has
    // items linked below it is not deleted (1): remove those first.
    int RemoveFromDB(_ConnectionPtr connection, std::string& error);

private:
    int LoadChildrenBelow(_ConnectionPtr connection, int type, std::string& error,
                          std::vector<int>& ancestors);

    int m_key = -1;
    int m_parentKey = -1;
    int m_textId = -1;
    bool m_isHeading = true;
    std::string m_name;
    int m_type = 0;
    std::vector<CHACCPInfo> m_children;
};

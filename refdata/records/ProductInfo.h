#pragma once
// Products (ProductCode) and suppliers (Supplier): a key and a name, saved
// back under a newly drawn key when new. Key 0 is the "none" record every
// unknown key falls back to.

#include "platform/ado/Ado.h"

#include <string>

class CProductInfo
{
public:
    CProductInfo() = default;
    CProductInfo(int key, std::string name) : m_key(key), m_name(std::move(name)) {}

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    std::string GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    bool IsValid() const { return m_key >= 0 && !m_name.empty(); }

    // 0 saved, 1 failed, 2 the database refused the row (a duplicate key or a
    // missing required value). A key of 0 or less always inserts; a negative
    // key is first replaced by a new one, which stays even when the save fails.
    int SaveToDB(_ConnectionPtr connection, std::string& error);

private:
    int m_key = -1;
    std::string m_name;
};

class CSupplierInfo
{
public:
    CSupplierInfo() = default;
    CSupplierInfo(int key, std::string name) : m_key(key), m_name(std::move(name)) {}

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    std::string GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    bool IsValid() const { return m_key >= 0 && !m_name.empty(); }

    // As CProductInfo::SaveToDB, on the Supplier table.
    int SaveToDB(_ConnectionPtr connection, std::string& error);

private:
    int m_key = -1;
    std::string m_name;
};

#pragma once
// The handler of persons in an exchange file: the element "person", the
// common part and the person's names, contact data, medical texts, clinical
// tracking entries, diet log (days of meals of foods), exercise log (days of
// activities), physical profile with its energy split and nutrient
// recommendation overrides. Every field of the person travels, the e-mail
// address, birth date and the profile's gain, protein-by-weight and
// standard-profile settings included.

#include "exchange/XMLBaseFood.h"

class CPerson;

class CXMLPerson : public CXMLBaseFood
{
public:
    static constexpr int kDataType = 3;

    bool CreateObject(std::unique_ptr<CBaseFoodInterface>& item, CXMLDataNode& element,
                      _ConnectionPtr connection, std::string& error) override;
    bool AppendItemNode(CBaseFoodInterface& item, CXMLDataNode& parent, std::string& error) override;
    std::string GetElementName() const override { return "person"; }
    std::string GetCurrentVersion() const override { return "2.2.0"; }
    int GetDataType() const override { return kDataType; }
    // False also when a day of the diet log is not loaded: the person would
    // travel without it.
    bool WriteNode(CXMLDataNode& node, CBaseFood& item) override;
    bool ReadNode(CXMLDataNode& node, CBaseFood& item, std::string& log) override;

    // Null when the food is no person.
    static CPerson* ToPerson(CBaseFoodInterface* food);

private:
    static void WriteTracking(CXMLDataNode& node, CPerson& person);
    static void ReadTracking(CXMLDataNode& node, CPerson& person);
    static bool WriteIntakeDays(CXMLDataNode& node, CPerson& person);
    static bool ReadIntakeDays(CXMLDataNode& node, CPerson& person);
    static void WriteExerciseDays(CXMLDataNode& node, CPerson& person);
    static void ReadExerciseDays(CXMLDataNode& node, CPerson& person);
    static bool WriteProfile(CXMLDataNode& node, CPerson& person);
    static bool ReadProfile(CXMLDataNode& node, CPerson& person, std::string& log);
};

/*
 * Checks a fat blend and writes it to FatFormulatorItems, updating the row with its key or adding
 * one. An invalid blend returns 1 with an error text before the database is touched.
 */
#include "refdata/records/FatBlend.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"

bool CFatBlend::IsValid() const
{
    if (m_lowFatItemId < 0 || m_highFatItemId < 0)
        return false;
    // Water is required only for the type that uses it; otherwise its id may stay at -1.
    if (m_type == kWithWater && m_waterItemId < 0)
        return false;
    return !m_name.empty();
}

int CFatBlend::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    if (!IsValid()) {
        error = "CFatBlend::IsValid is false";
        return 1;
    }
    error.clear();
    return CPersist::detail::Framed(connection, error, nullptr, [&] {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, m_key, L"FatFormulatorItems", L"FatBlendKey",
                                                     ado::adLockOptimistic);
        // Key 0 and below are never stored blends: such a blend is always
        // new and gets a key of its own, so two of them cannot collide.
        if (rs->GetEndOfFile() || m_key <= 0) {
            // The new key is kept in the object, so a second save updates the same row. A positive
            // key without a row is inserted under that key.
            if (m_key <= 0)
                m_key = CPersist::GetNewPrimaryKey(connection, L"FatFormulatorItems", L"FatBlendKey");
            rs->AddNew();
            daxLayer::SetField(rs, L"FatBlendKey", m_key);
        }
        daxLayer::SetField(rs, L"FatBlendName", m_name);
        // Stored as a yes or no, so types other than kWithWater all save alike.
        daxLayer::SetField(rs, L"FatBlendType", m_type == kWithWater);
        daxLayer::SetField(rs, L"LowFatItemId", m_lowFatItemId);
        daxLayer::SetField(rs, L"HighFatItemId", m_highFatItemId);
        daxLayer::SetField(rs, L"WaterItemId", m_waterItemId);
        rs->Update();
        rs->Close();
        return 0;
    });
}

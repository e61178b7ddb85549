#pragma once
// Puts a procedure into the process-wide catalogue for the life of the object
// and then puts back what was there before (or nothing), so that a test's
// stand-in body never outlives the test that registered it.

#include "platform/ado/ProcedureCatalogue.h"

#include <optional>
#include <utility>

namespace korvana::test {

class ScopedProcedure
{
public:
    explicit ScopedProcedure(ado::ProcedureDefinition definition) : name_(definition.name)
    {
        auto& catalogue = ado::ProcedureCatalogue::Instance();
        if (const ado::ProcedureDefinition* current = catalogue.Find(name_))
            previous_ = *current;
        catalogue.Register(std::move(definition));
    }
    ~ScopedProcedure()
    {
        auto& catalogue = ado::ProcedureCatalogue::Instance();
        if (previous_)
            catalogue.Register(std::move(*previous_));
        else
            catalogue.Unregister(name_);
    }
    ScopedProcedure(const ScopedProcedure&) = delete;
    ScopedProcedure& operator=(const ScopedProcedure&) = delete;

private:
    std::wstring name_;
    std::optional<ado::ProcedureDefinition> previous_;
};

} // namespace korvana::test

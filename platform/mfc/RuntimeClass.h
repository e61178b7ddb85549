#pragma once
// Run-time class records: the name of an object's class (window placements are
// stored under a view's class name), kind tests along the base chain, and
// creation by class for documents, frames and views that templates build.

#include <string>

namespace mfc {

class CObject;

struct CRuntimeClass
{
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    CObject* (*m_pfnCreateObject)();

    // True for this class and every class derived from base.
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // A new default-built object; null for a class that cannot be created.
    CObject* CreateObject() const;
    // The registered class of that name; null when none.
    static const CRuntimeClass* FromName(const std::string& name);
};

// Enters the class in the table that FromName searches.
struct CRuntimeClassRegistration
{
    explicit CRuntimeClassRegistration(const CRuntimeClass* runtimeClass);
};

class CObject
{
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* runtimeClass) const;

    static const CRuntimeClass classCObject;
};

} // namespace mfc

#define KORVANA_RUNTIME_CLASS(name) (&name::class##name)

// In the class body: the class's record and its GetRuntimeClass.
#define KORVANA_DECLARE_DYNAMIC(name)                                                                        \
public:                                                                                                      \
    static const ::mfc::CRuntimeClass class##name;                                                           \
    const ::mfc::CRuntimeClass* GetRuntimeClass() const override;

// In one source file: a class known by name, not creatable by class.
#define KORVANA_IMPLEMENT_DYNAMIC(name, base)                                                                \
    const ::mfc::CRuntimeClass name::class##name                                                             \
    {                                                                                                        \
#name, KORVANA_RUNTIME_CLASS(base), nullptr                                                          \
    };                                                                                                       \
    static const ::mfc::CRuntimeClassRegistration registration##name(&name::class##name);                    \
    const ::mfc::CRuntimeClass* name::GetRuntimeClass() const                                                \
    {                                                                                                        \
        return &name::class##name;                                                                           \
    }

// In one source file: a class that templates create by class (default constructor).
#define KORVANA_IMPLEMENT_DYNCREATE(name, base)                                                              \
    const ::mfc::CRuntimeClass name::class##name                                                             \
    {                                                                                                        \
#name, KORVANA_RUNTIME_CLASS(base), []() -> ::mfc::CObject* { return new name; }                     \
    };                                                                                                       \
    static const ::mfc::CRuntimeClassRegistration registration##name(&name::class##name);                    \
    const ::mfc::CRuntimeClass* name::GetRuntimeClass() const                                                \
    {                                                                                                        \
        return &name::class##name;                                                                           \
    }

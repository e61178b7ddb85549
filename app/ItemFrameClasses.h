#pragma once
// The frame class each item kind's first template opens its documents in,
// set by the window folders above the application before start-up (the
// recipe window's frame with its panes); a kind without one opens in
// CChildFrame.

namespace mfc {
struct CRuntimeClass;
} // namespace mfc

void SetItemFrameClass(int dataType, const mfc::CRuntimeClass* frameClass);
// Null for a kind without its own frame.
const mfc::CRuntimeClass* GetItemFrameClass(int dataType);

#pragma once
// The mark a document sets on a child frame it has closed: the frame waits
// hidden for the event loop to delete it, and routes nothing meanwhile.

namespace mfc {

inline constexpr char kClosedForDocumentProperty[] = "korvanaClosedForDocument";

} // namespace mfc

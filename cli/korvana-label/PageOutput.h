#pragma once
// korvana-label render --page: the whole label page as a label view prints
// it (title, date, panel, statements, notes, pictures, bar code at their
// layout) on US Letter, as a picture, a PDF page, its texts, or a check that
// the page holds everything.

#include <string>

class CBaseFoodInterface;
class CLabelInterface;

namespace korvana::label {

struct PageRequest
{
    std::string title;
    std::string png;
    std::string pdf;
    int dpi = 300;
    bool text = false;
    bool check = false;
};

// viewKind 1 for a label, 2 for a recipe shown as a label (item is then the
// recipe). A label without a page layout gets its kind's default layout.
// Answers the exit code.
int RenderLabelPage(CLabelInterface& label, CBaseFoodInterface* item, int viewKind,
                    const PageRequest& request);

} // namespace korvana::label

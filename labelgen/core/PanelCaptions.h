#pragma once
// What a reader of a panel misses although its geometry is sound: a serving
// caption printed without its value ("Portions par contenant:" and no
// number, "Portion (40 g)" where the English line says "1 bar (40 g)").

#include "labelgen/layout/Element.h"

#include <string>
#include <vector>

class CLabelInterface;

// The serving captions of the label's languages that the panel's texts
// (the text elements of its tree) print without the value they introduce,
// one sentence each; empty when there are none. A servings-per-container caption needs the count of every
// item it stands for; a serving-size caption needs the serving text when another language of the label has
// one, or the gram weight when that is hidden.
std::vector<std::string> CheckServingCaptions(CLabelInterface& label, const CElement& root);

// The same faults, each with the caption it concerns, for a caller that says
// where the missing value is typed.
enum class EServingCaption
{
    ServingsPerContainer,
    ServingSize,
};
struct SServingCaptionFault
{
    EServingCaption caption;
    std::string text;
};
std::vector<SServingCaptionFault> FindServingCaptionFaults(CLabelInterface& label, const CElement& root);

// The faults as the program says them to its user: each sentence ends with
// where the missing value is typed or the line hidden.
std::vector<std::string> ServingCaptionFaultsToMend(CLabelInterface& label, const CElement& root);

// The question asked before a label whose panel prints a caption without its
// value is printed or exported: the faults, one a line, and the question (for
// example "Print anyway?"); empty when there are none.
std::string PanelCaptionsQuestion(const std::vector<std::string>& faults, const std::string& question);

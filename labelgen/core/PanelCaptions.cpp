/*
 * Looks for serving captions that the drawn panel shows while the value behind them is blank, and
 * words each as a sentence. The element tree is flattened into one string and the label's caption
 * texts are searched in it, so a caption counts only if the panel prints it.
 * FindServingCaptionFaults does this work. The other functions reshape its result: the bare
 * sentences, the sentences with the place to type the value, and the prompt shown before printing.
 */
#include "labelgen/core/PanelCaptions.h"

#include "foundation/text/DisplayText.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/types/Codes.h"
#include "labelgen/layout/Paragraph.h"
#include "labelgen/layout/Text.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"

#include <string>
#include <utility>

namespace {

// The language as a sentence names it.
std::string LanguageName(int language)
{
    const std::string name = GetLanguageName(language);
    // A language without a name still gives a readable sentence: "has no serving size text in its
    // language".
    return name.empty() ? std::string("its language") : name;
}

// Every text of the tree as written, before wrapping, each followed by a
// blank; a line break counts as a blank.
void CollectTexts(const CElement& element, std::string& drawn)
{
    // A negative count marks a leaf. A container with no children has a count of 0, so it returns
    // below without its own style text being read.
    const int count = element.GetChildCount();
    for (int i = 0; i < count; ++i)
        if (const CElement* child = element.GetChild(i))
            CollectTexts(*child, drawn);
    if (count >= 0 || (dynamic_cast<const CParagraph*>(&element) == nullptr &&
                       dynamic_cast<const CText*>(&element) == nullptr))
        return;
    for (const char c : element.GetStyle().GetText())
        drawn += c == '\n' || c == '\r' ? ' ' : c;
    // The blank keeps the last word of one element from fusing with the first word of the next,
    // which would hide a caption from the search.
    drawn += ' ';
}

bool IsPrinted(const std::string& drawn, const std::string& caption)
{
    // The search finds an empty string in every text, so without the first test a label that has
    // no caption would count as printing one.
    return !caption.empty() && drawn.find(caption) != std::string::npos;
}

} // namespace

std::vector<std::string> CheckServingCaptions(CLabelInterface& label, const CElement& root)
{
    std::vector<std::string> texts;
    for (SServingCaptionFault& fault : FindServingCaptionFaults(label, root))
        texts.push_back(std::move(fault.text));
    return texts;
}

std::vector<SServingCaptionFault> FindServingCaptionFaults(CLabelInterface& label, const CElement& root)
{
    std::vector<SServingCaptionFault> faults;
    const int shown = label.GetDisplayItemCount();
    if (shown == 0)
        return faults;
    std::string drawn;
    CollectTexts(root, drawn);

    // The second language joins only when it differs from the first, otherwise every fault would
    // be reported twice.
    std::vector<int> languages{label.GetPrimaryLanguage()};
    if (label.IsBilingual() && label.GetSecondaryLanguage() != languages.front())
        languages.push_back(label.GetSecondaryLanguage());
    // An aggregate gives every item its serving; the other kinds print the
    // first item's.
    const int type = label.GetLabelType();
    // With three items shown, an aggregate label checks all three; another kind checks item 1
    // alone.
    const int items = type == ulvo::kLabelAggregate || type == ulvo::kLabelSupplementAggregate ? shown : 1;

    // The texts as the generators take them: the label's own, else the item's.
    const auto servingOf = [&label](int language, const CLabelItemInterface& item) {
        // The label's own text does not depend on the item, so one text typed on the label answers
        // for every item checked.
        const std::string own = label.GetServingSize(language);
        return own.empty() ? item.GetServingSizeText(language) : own;
    };
    const auto countOf = [&label](int language, const CLabelItemInterface& item) {
        const std::string own = label.GetServingsPerContainer(language);
        // A label text of blanks alone counts as not given here, and the item's text is used
        // instead.
        return IsWhiteSpaceText(own) ? item.GetServingsPerContainerText(language) : own;
    };

    for (int i = 0; i < items; ++i) {
        const CLabelItemInterface* item = label.GetLabelItem(i);
        if (item == nullptr)
            continue;
        const std::string which = "item " + std::to_string(i + 1);
        for (const int language : languages) {
            const std::string perContainer = label.GetServingsPerContainerText(language);
            // Three things must hold together: the line is not hidden, its caption is found on the
            // panel, and neither the label nor the item gives a count.
            if (!label.GetHideServingsPerContainer() && IsPrinted(drawn, perContainer) &&
                IsWhiteSpaceText(countOf(language, *item)))
                faults.push_back({EServingCaption::ServingsPerContainer,
                                  "\"" + perContainer + "\" is printed without its value: " + which +
                                      " has no servings per container in " + LanguageName(language)});

            const std::string serving = label.GetServingSizeText(language);
            if (!IsPrinted(drawn, serving) || !servingOf(language, *item).empty())
                continue;
            // Looks for a serving text in another language of the label. The otherLanguage value
            // has a meaning only when other ends up filled, which is the one case that reads it.
            std::string other;
            int otherLanguage = 0;
            for (const int another : languages)
                if (another != language && other.empty()) {
                    other = servingOf(another, *item);
                    otherLanguage = another;
                }
            // When no language has a serving text, the gram weight can still stand after the
            // caption as its value. That case is therefore a fault only if the weight is hidden,
            // by the label or by the item.
            const bool gramsHidden = label.GetHideGramWeight() || item->IsServingGramWeightHidden();
            if (!other.empty())
                faults.push_back({EServingCaption::ServingSize,
                                  "\"" + serving + "\" is printed without the serving the " +
                                      LanguageName(otherLanguage) + " line gives (\"" + other + "\"): " +
                                      which + " has no serving size text in " + LanguageName(language)});
            else if (gramsHidden)
                faults.push_back({EServingCaption::ServingSize,
                                  "\"" + serving + "\" is printed without its value: " + which +
                                      " has no serving size text and its gram "
                                      "weight is hidden"});
        }
    }
    return faults;
}

std::vector<std::string> ServingCaptionFaultsToMend(CLabelInterface& label, const CElement& root)
{
    std::vector<std::string> faults;
    for (const SServingCaptionFault& fault : FindServingCaptionFaults(label, root)) {
        // There is no default case, so a new kind of caption yields no sentence here until it gets
        // a case of its own.
        switch (fault.caption) {
        case EServingCaption::ServingsPerContainer:
            faults.push_back(
                fault.text +
                ". Type the number in Label > Settings, General, Servings Per Container, or hide "
                "the line there with Format Options, Hide Servings Per Container.");
            break;
        case EServingCaption::ServingSize:
            faults.push_back(fault.text + ". Type the serving in Label > Settings, General, Serving Size.");
            break;
        }
    }
    return faults;
}

std::string PanelCaptionsQuestion(const std::vector<std::string>& faults, const std::string& question)
{
    // Without faults the question is dropped as well, so a caller can take an empty result as
    // nothing to ask.
    if (faults.empty())
        return std::string();
    std::string text = "The label's panel prints a caption without its value:";
    for (const std::string& fault : faults)
        text += "\n" + fault;
    return text + "\n\n" + question;
}

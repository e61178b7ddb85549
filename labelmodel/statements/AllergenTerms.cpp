#include "labelmodel/statements/AllergenTerms.h"

#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/BaseFoodGroupInfo.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr int kLanguages = 3;

struct GroupWords
{
    int groupKey;
    // English, French, Spanish; each a list of words or phrases separated by "|".
    std::array<const char*, kLanguages> words;
};

// The words by which a label names each group. The kinds stand for their
// group as 21 USC 343(w) asks a fish, a crustacean shellfish or a tree nut
// to be named by its species, and as the Canadian rules name a gluten source
// by its cereal; the descriptions of the shipped tree are added when read.
const GroupWords kGroupWords[] = {
    // Milk is named as milk: whey, casein or butter alone do not say it.
    {401, {"milk", "lait", "leche|lacteos"}},
    {402, {"egg|eggs", "oeuf|oeufs", "huevo|huevos"}},
    {403,
     {"fish|tuna|salmon|cod|anchovy|anchovies|sardine|pollock|tilapia|trout|haddock|halibut|mackerel|herring|"
      "catfish|bass|flounder|sole|swordfish|snapper|perch|pike|carp|whitefish|mahi mahi|pangasius",
      "poisson|thon|saumon|morue|anchois|sardine|goberge|tilapia|truite|aiglefin|fletan|maquereau|hareng|"
      "barbue|bar|plie|sole|espadon|vivaneau|perchaude|brochet|carpe|corégone|merlu",
      "pescado|pez|peces|atun|salmon|bacalao|anchoa|sardina|abadejo|tilapia|trucha|eglefino|halibut|"
      "macarela|caballa|arenque|bagre|lenguado|pez espada|huachinango|perca|lucio|carpa|merluza"}},
    {404,
     {"crustacean|crustacean "
      "shellfish|shellfish|shrimp|prawn|crab|lobster|crawfish|crayfish|krill|langoustine",
      "crustace|crustaces|crevette|crabe|homard|ecrevisse|langoustine|langouste|krill",
      "crustaceo|crustaceos|camaron|camarones|gamba|langostino|cangrejo|jaiba|langosta|acocil|krill"}},
    {405,
     {"tree nut|tree nuts|nut|nuts|almond|walnut|cashew|pecan|pistachio|hazelnut|filbert|macadamia|"
      "brazil nut|pine nut|coconut|chestnut",
      "noix|fruits a coque|amande|noisette|pacane|pistache|cajou|noix de cajou|macadamia|noix du bresil|"
      "pignon|noix de coco|chataigne",
      "nuez|nueces|nueces de arbol|frutos secos|almendra|nuez de castilla|nuez de la india|anacardo|maranon|"
      "pecana|nuez pecana|pistache|pistacho|avellana|macadamia|nuez de brasil|pinon|pinones|coco|castana"}},
    {406,
     {"peanut|peanuts|groundnut|arachis", "arachide|arachides|cacahuete|cacahouete",
      "cacahuate|cacahuates|cacahuete|cacahuetes|mani|manies|manises"}},
    {407,
     {"wheat|spelt|kamut|durum|triticale|semolina", "ble|epeautre|kamut|ble dur|triticale|semoule",
      "trigo|espelta|kamut|trigo duro|triticale|semola"}},
    {408, {"soy|soya|soybean|soybeans|soy bean|soja", "soja|soya|feve de soja", "soya|soja|frijol de soya"}},
    {409,
     {"sesame|sesame seed|sesame seeds", "sesame|graines de sesame", "ajonjoli|sesamo|semillas de ajonjoli"}},
    {410, {"mustard|mustard seed", "moutarde|graines de moutarde", "mostaza|semillas de mostaza"}},
    {411,
     {"sulphite|sulfite|sulphites|sulfites|sulphur dioxide|sulfur dioxide|sulphiting agents|sulfiting agents",
      "sulfite|sulfites|anhydride sulfureux|dioxyde de soufre|agents de sulfitage",
      "sulfito|sulfitos|dioxido de azufre|anhidrido sulfuroso"}},
    {412,
     {"mollusc|mollusk|molluscs|mollusks|clam|mussel|oyster|scallop|squid|octopus|snail|abalone|cuttlefish|"
      "whelk",
      "mollusque|mollusques|palourde|moule|huitre|petoncle|calmar|pieuvre|poulpe|escargot|ormeau|seiche|"
      "buccin",
      "molusco|moluscos|almeja|mejillon|mejillones|ostion|ostiones|ostra|vieira|calamar|calamares|pulpo|"
      "caracol|caracoles|abulon|sepia"}},
    {413,
     {"gluten|wheat|barley|rye|oats|oat|triticale|spelt|kamut",
      "gluten|ble|orge|seigle|avoine|triticale|epeautre",
      "gluten|trigo|cebada|centeno|avena|triticale|espelta"}},
};

// The words of a statement's frame in each language: its prefixes and the
// small words a typed sentence joins its allergens with.
const std::array<const char*, kLanguages> kFrameWords{
    "contains|contain|may also contain|may contain|and|also|traces of|made in a facility",
    "contient|peut contenir|peut egalement contenir|egalement|et|traces de|du|de la|des",
    "contiene|puede contener|puede tambien contener|tambien|y|trazas de|del"};

// Lower case, accents and ligatures taken off, everything but letters and
// digits a space, single spaces, one at each end: words are found whole.
QString Folded(const QString& text)
{
    QString decomposed = text.toLower();
    decomposed.replace(QChar(0x0153), QStringLiteral("oe")).replace(QChar(0x00E6), QStringLiteral("ae"));
    decomposed = decomposed.normalized(QString::NormalizationForm_D);
    QString folded(QStringLiteral(" "));
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isLetterOrNumber())
            folded += c;
        else if (!folded.endsWith(QLatin1Char(' ')))
            folded += QLatin1Char(' ');
    }
    if (!folded.endsWith(QLatin1Char(' ')))
        folded += QLatin1Char(' ');
    return folded;
}

// A word as found, with its plurals: the words are given in the singular
// or as the label prints them.
QStringList Forms(const QString& word)
{
    const QString one = Folded(word).trimmed();
    if (one.isEmpty())
        return {};
    QStringList forms{one, one + QLatin1Char('s'), one + QStringLiteral("es"), one + QLatin1Char('x')};
    if (one.endsWith(QLatin1Char('y')))
        forms.push_back(one.left(one.size() - 1) + QStringLiteral("ies"));
    if (one.endsWith(QLatin1Char('z')))
        forms.push_back(one.left(one.size() - 1) + QStringLiteral("ces"));
    return forms;
}

// The words by which a sentence says the food does not hold what follows
// ("free of fish", "sans poisson", "sin pescado", "does not contain"), in
// every language: a group named after one is denied, not declared.
const char* const kDenialWords =
    "no|not|nor|none|free of|free from|without|except|excluding|"
    "sans|ne|pas|ni|aucun|aucune|exempt de|exempte de|exempts de|exemptes de|libre de|sauf|"
    "sin|libres de|exento de|exenta de|exentos de|excepto|salvo|ninguno|ninguna";

const QStringList& DenialForms()
{
    static const QStringList forms = [] {
        QStringList all;
        for (const QString& word : QString::fromUtf8(kDenialWords).split(QLatin1Char('|')))
            all.push_back(Folded(word).trimmed());
        return all;
    }();
    return forms;
}

// The words by which a sentence warns that the food may hold what follows,
// in every language: a precaution names a group without saying the food
// holds it, so it declares nothing ("Contains soybeans. May contain fish."
// does not declare the fish of a tuna recipe).
const char* const kPrecautionWords =
    "may contain|may also contain|might contain|could contain|can contain|may be present|traces of|"
    "made in a facility|produced in a facility|processed in a facility|made on equipment|"
    "peut contenir|peut aussi contenir|peut egalement contenir|pourrait contenir|pourraient contenir|"
    "traces de|puede contener|puede tambien contener|pudiera contener|podria contener|puede haber|"
    "trazas de";

// The program's own prefix for the groups that are not major allergens: the
// label declares those with it ("May also contain sesame."), so for them it
// is no precaution.
const char* const kAdditionalPrefixWords = "may also contain|peut egalement contenir|puede tambien contener";

QStringList FoldedList(const char* words)
{
    QStringList all;
    for (const QString& word : QString::fromUtf8(words).split(QLatin1Char('|')))
        all.push_back(Folded(word).trimmed());
    return all;
}

const QStringList& PrecautionForms(bool majorAllergen)
{
    static const QStringList major = FoldedList(kPrecautionWords);
    static const QStringList additional = [] {
        QStringList forms = FoldedList(kPrecautionWords);
        for (const QString& prefix : FoldedList(kAdditionalPrefixWords))
            forms.removeAll(prefix);
        return forms;
    }();
    return majorAllergen ? major : additional;
}

// Whether a folded sentence names one of the forms where it says the food
// holds it: before any word that denies or warns, and not as "gluten free".
bool Declares(const QString& sentence, const QStringList& forms, bool majorAllergen)
{
    qsizetype denied = sentence.size();
    for (const QStringList* words : {&DenialForms(), &PrecautionForms(majorAllergen)})
        for (const QString& word : *words) {
            const qsizetype at = sentence.indexOf(QLatin1Char(' ') + word + QLatin1Char(' '));
            if (at >= 0)
                denied = std::min(denied, at);
        }
    for (const QString& form : forms) {
        const QString word = QLatin1Char(' ') + form + QLatin1Char(' ');
        for (qsizetype at = sentence.indexOf(word); at >= 0 && at < denied;
             at = sentence.indexOf(word, at + 1)) {
            if (!QStringView(sentence).mid(at + word.size()).startsWith(QStringLiteral("free ")))
                return true;
        }
    }
    return false;
}

// The sentences and clauses of a text, each folded: a denial holds to the
// end of its own.
QStringList FoldedSentences(const QString& text)
{
    QStringList sentences;
    QString current;
    for (const QChar c : text) {
        if (c == u'.' || c == u';' || c == u'!' || c == u'?' || c == u'\n' || c == u'|') {
            sentences.push_back(Folded(current));
            current.clear();
        } else {
            current += c;
        }
    }
    sentences.push_back(Folded(current));
    return sentences;
}

QStringList GroupForms(int groupKey, int language)
{
    QStringList forms;
    for (const GroupWords& group : kGroupWords) {
        if (group.groupKey != groupKey)
            continue;
        for (const QString& word :
             QString::fromUtf8(group.words[static_cast<std::size_t>(language - 1)]).split(QLatin1Char('|')))
            forms += Forms(word);
    }
    const auto* info = dynamic_cast<const CBaseFoodGroupInfo*>(
        vdk::GetAllergenTreeItem(vdk::GetAllergenGroupTree(), groupKey));
    if (info != nullptr)
        forms += Forms(QString::fromStdString(info->GetAllergenDescription(language)));
    return forms;
}

// Every word of a language, and the words no other language uses: those
// tell the language of a text.
const std::array<std::set<QString>, kLanguages>& OwnWords()
{
    static const std::array<std::set<QString>, kLanguages> own = [] {
        std::array<std::set<QString>, kLanguages> all;
        for (int language = 1; language <= kLanguages; ++language) {
            std::set<QString>& words = all[static_cast<std::size_t>(language - 1)];
            for (const QString& word : QString::fromUtf8(kFrameWords[static_cast<std::size_t>(language - 1)])
                                           .split(QLatin1Char('|')))
                for (const QString& form : Forms(word))
                    words.insert(form);
            for (const GroupWords& group : kGroupWords)
                for (const QString& word :
                     QString::fromUtf8(group.words[static_cast<std::size_t>(language - 1)])
                         .split(QLatin1Char('|')))
                    for (const QString& form : Forms(word))
                        words.insert(form);
        }
        std::array<std::set<QString>, kLanguages> unique;
        for (std::size_t language = 0; language < all.size(); ++language)
            for (const QString& word : all[language]) {
                bool elsewhere = false;
                for (std::size_t other = 0; other < all.size(); ++other)
                    elsewhere = elsewhere || (other != language && all[other].count(word) != 0);
                if (!elsewhere)
                    unique[language].insert(word);
            }
        return unique;
    }();
    return own;
}

} // namespace

bool NamesAllergenGroup(const std::string& text, int groupKey, int language)
{
    if (language < 1 || language > kLanguages)
        language = 1;
    const QStringList forms = GroupForms(groupKey, language);
    const bool majorAllergen = groupKey >= 401 && groupKey <= 408;
    for (const QString& sentence : FoldedSentences(QString::fromStdString(text)))
        if (Declares(sentence, forms, majorAllergen))
            return true;
    return false;
}

int OtherLanguageOfAllergenText(const std::string& text, int language)
{
    if (language < 1 || language > kLanguages)
        return 0;
    const QString folded = Folded(QString::fromStdString(text));
    std::array<int, kLanguages> found{};
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const QString& word : OwnWords()[i])
            if (folded.contains(QLatin1Char(' ') + word + QLatin1Char(' ')))
                ++found[i];
    if (found[static_cast<std::size_t>(language - 1)] > 0)
        return 0;
    int most = 0;
    for (int i = 1; i <= kLanguages; ++i)
        if (found[static_cast<std::size_t>(i - 1)] >
            (most == 0 ? 0 : found[static_cast<std::size_t>(most - 1)]))
            most = i;
    return most;
}

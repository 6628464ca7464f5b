/*
 * Pairs a kind with the data that kind carries, as one value that can be copied and compared. The
 * pairing constructor is private, so other code builds a state through the static factories, which
 * keep the kind and the payload in step. A reader checks the kind first and then asks for the
 * payload that goes with it.
 */
#pragma once
// What the cited-page pane shows for the active citation.
#include "MarviskMac/Citations/CitedDocument.h"
#include "MarviskMac/Citations/CitedPDF.h"
#include "MarviskMac/Citations/CitedPageFailure.h"

#include <optional>
#include <variant>

namespace mvk {

class CitedPageState
{
public:
    enum class Kind { idle, resolving, loadingFile, pdf, document, failed };

    CitedPageState() = default;
    static CitedPageState idle() { return {}; }
    static CitedPageState resolving() { return CitedPageState(Kind::resolving, std::monostate{}); }
    static CitedPageState loadingFile() { return CitedPageState(Kind::loadingFile, std::monostate{}); }
    static CitedPageState pdf(CitedPDF pdf) { return CitedPageState(Kind::pdf, std::move(pdf)); }
    static CitedPageState document(CitedDocument document)
    {
        return CitedPageState(Kind::document, std::move(document));
    }
    static CitedPageState failed(CitedPageFailure failure) { return CitedPageState(Kind::failed, failure); }

    Kind kind() const { return m_kind; }
    // The payload of the matching kind; null otherwise.
    const CitedPDF *pdf() const { return std::get_if<CitedPDF>(&m_payload); }
    // Like the PDF accessor, this points into the state itself, so the pointer must not be kept
    // once the state is assigned or destroyed.
    const CitedDocument *document() const { return std::get_if<CitedDocument>(&m_payload); }
    std::optional<CitedPageFailure> failure() const
    {
        const auto *failure = std::get_if<CitedPageFailure>(&m_payload);
        return failure ? std::optional(*failure) : std::nullopt;
    }

    friend bool operator==(const CitedPageState &, const CitedPageState &) = default;

private:
    using Payload = std::variant<std::monostate, CitedPDF, CitedDocument, CitedPageFailure>;
    CitedPageState(Kind kind, Payload payload) : m_kind(kind), m_payload(std::move(payload)) {}

    Kind m_kind = Kind::idle;
    // Default construction holds the first alternative, monostate, which matches the idle kind.
    Payload m_payload;
};

} // namespace mvk

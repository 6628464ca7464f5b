// The records a quicklook client sends and receives: what a request writes and reads, when
// it has usable input, and the two answers.
#include "MarviskKit/Quicklook/AcquisitionQuicklookPromoteResponse.h"
#include "MarviskKit/Quicklook/AcquisitionQuicklookRequest.h"
#include "MarviskKit/Quicklook/AcquisitionQuicklookResponse.h"

#include "CodingTestSupport.h"
#include "standin/SampleQuicklook.h"

#include <cmath>
#include <limits>

using namespace mvk;
using test::decodeFailure;
using test::utc;
using Kind = DecodingError::Kind;
using Band = QuicklookCreditScoreBand;

TEST(QuicklookRequest, WritesPresentFieldsOnlyInSnakeCase)
{
    EXPECT_EQ(encode(AcquisitionQuicklookRequest{}), "{}");
    AcquisitionQuicklookRequest onlyQuestion;
    // A null QString inside a set optional still counts as present and is written as an empty
    // string. Only an unset optional leaves its key out.
    onlyQuestion.question = QString();
    EXPECT_EQ(encode(onlyQuestion), R"({"question":""})");

    AcquisitionQuicklookRequest request;
    request.question = QStringLiteral("Can I buy it?");
    request.listing = QuicklookListingInput{};
    request.listing->businessName = QStringLiteral("Harbor Line");
    // Written as 1500000, with neither exponent nor fraction, although the field is a double.
    request.listing->askingPrice = 1.5e6;
    // A false value must be written; testing the value instead of its presence would lose it.
    request.listing->sellerFinancingAvailable = false;
    request.listing->yearsInBusiness = 16;
    request.listing->employees = 12;
    request.listingUrl = QStringLiteral("https://listings.example.com/1");
    request.scoutPlaceToken = QStringLiteral("place-9");
    // The values are cash, years of experience, industries and band, in declaration order. The
    // unset years vanish from the output, while the empty list is written as [].
    request.buyer = QuicklookBuyerInput{250000.5, std::nullopt, QList<QString>{}, Band::below680};
    // The exact bytes are pinned: keys in declaration order, slashes escaped as \/, and the band
    // below680 spelled sub_680.
    EXPECT_EQ(encode(request), QByteArray(R"({"question":"Can I buy it?","listing":{"business_name":"Harbor Line",)"
                                          R"("asking_price":1500000,"seller_financing_available":false,)"
                                          R"("years_in_business":16,"employees":12},)"
                                          R"("listing_url":"https:\/\/listings.example.com\/1",)"
                                          R"("scout_place_token":"place-9","buyer":{"available_cash":250000.5,)"
                                          R"("target_industries":[],"credit_score_band":"sub_680"}})"));
    // Reading the output back gives an equal request, so absent fields stay absent and the empty
    // list stays a list.
    EXPECT_EQ(decode<AcquisitionQuicklookRequest>(encode(request)), request);

    AcquisitionQuicklookRequest emptyListing;
    // A listing with no fields set is still written as an object, so the reader can tell it from
    // no listing.
    emptyListing.listing = QuicklookListingInput{};
    EXPECT_EQ(encode(emptyListing), R"({"listing":{}})");

    AcquisitionQuicklookRequest infinite;
    infinite.buyer = QuicklookBuyerInput{};
    // Infinity has no JSON form either; encoding throws instead of writing null or dropping the
    // field.
    infinite.buyer->relevantExperienceYears = std::numeric_limits<double>::infinity();
    EXPECT_THROW(encode(infinite), EncodingError);
}

TEST(QuicklookRequest, ReadingIsStrictAboutTypesAndBands)
{
    struct Case
    {
        const char *json;
        Kind kind;
        // Dotted keys from the root, with list positions in brackets counted from zero: the 7
        // after "hvac" is target_industries[1].
        const char *path;
    };
    // The kind separates two failures. A value of the wrong JSON type, such as "12" for a number,
    // is a typeMismatch; one of the right type that the field can't hold, such as 12.5 employees
    // or an unlisted band, is dataCorrupted. Bands match by exact spelling, so neither other
    // letter case nor the enumerator's name is accepted.
    const Case cases[] = {
        {R"({"listing":{"employees":12.5}})", Kind::dataCorrupted, "listing.employees"},
        {R"({"listing":{"employees":"12"}})", Kind::typeMismatch, "listing.employees"},
        {R"({"listing":{"real_estate_included":"yes"}})", Kind::typeMismatch, "listing.real_estate_included"},
        {R"({"listing":5})", Kind::typeMismatch, "listing"},
        {R"({"buyer":{"target_industries":["hvac",7]}})", Kind::typeMismatch, "buyer.target_industries[1]"},
        {R"({"buyer":{"credit_score_band":"SUB_680"}})", Kind::dataCorrupted, "buyer.credit_score_band"},
        {R"({"buyer":{"credit_score_band":"sub680"}})", Kind::dataCorrupted, "buyer.credit_score_band"},
        {R"({"buyer":{"credit_score_band":"below680"}})", Kind::dataCorrupted, "buyer.credit_score_band"},
        {R"({"buyer":{"credit_score_band":"750_plus"}})", Kind::dataCorrupted, "buyer.credit_score_band"},
        // Declaration order decides: "question" comes before "buyer".
        {R"({"buyer":{"credit_score_band":"x"},"question":5})", Kind::typeMismatch, "question"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const DecodingError e = decodeFailure<AcquisitionQuicklookRequest>(c.json);
        EXPECT_EQ(e.kind(), c.kind) << e.what();
        EXPECT_EQ(e.path(), QString::fromLatin1(c.path));
    }
    // The lenient side: null reads as absent, and 12.0 is accepted for a whole number because it
    // has no fractional part. The text "unknown" is a band of its own, not a fallback for unlisted
    // ones.
    const auto read = decode<AcquisitionQuicklookRequest>(
        R"({"question":null,"listing":{"employees":12.0},"buyer":{"credit_score_band":"unknown"}})");
    EXPECT_FALSE(read.question);
    EXPECT_EQ(read.listing->employees, 12);
    EXPECT_EQ(read.buyer->creditScoreBand, Band::unknown);
}

TEST(QuicklookRequest, BuyerInputIsEmptyOnlyWhenItGivesNothing)
{
    struct Case
    {
        const char *name;
        QuicklookBuyerInput buyer;
        bool empty;
    };
    // Zero is an answer and counts as input, while the unknown band and an empty list say nothing.
    // A list holding one empty string is not empty, since only its length matters and not its
    // content.
    const Case cases[] = {
        {"nothing", {}, true},
        {"unknown band", {std::nullopt, std::nullopt, std::nullopt, Band::unknown}, true},
        {"empty industries", {std::nullopt, std::nullopt, QList<QString>{}, std::nullopt}, true},
        {"zero cash", {0.0, std::nullopt, std::nullopt, std::nullopt}, false},
        {"zero years", {std::nullopt, 0.0, std::nullopt, std::nullopt}, false},
        {"an industry", {std::nullopt, std::nullopt, QList<QString>{QString()}, std::nullopt}, false},
        {"a band", {std::nullopt, std::nullopt, std::nullopt, Band::above720}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.buyer.isEmpty(), c.empty) << c.name;
}

TEST(QuicklookRequest, UsableInputIsAListingATextOrAPlaceToken)
{
    // Takes a pointer to member, so one helper can fill either text field and leave the rest of
    // the request unset.
    const auto with = [](auto member, QString value) {
        AcquisitionQuicklookRequest r;
        r.*member = std::move(value);
        return r;
    };
    AcquisitionQuicklookRequest emptyListing;
    emptyListing.listing = QuicklookListingInput{};
    // Sets all the fields that don't count as input, so no combination of them can make a request
    // usable.
    AcquisitionQuicklookRequest everythingElse;
    everythingElse.question = QStringLiteral("Can I?");
    everythingElse.listingUrl = QStringLiteral("https://listings.example.com/1");
    everythingElse.buyer = QuicklookBuyerInput{1.0, 2.0, QList<QString>{QStringLiteral("hvac")}, Band::above720};
    struct Case
    {
        const char *name;
        AcquisitionQuicklookRequest request;
        bool usable;
    };
    // A listing counts by its mere presence, even with no field set. Text and token count only if
    // something other than whitespace is left, so "   \n" and a lone tab are refused.
    const Case cases[] = {
        {"nothing", {}, false},
        {"a listing whose fields are all absent", emptyListing, true},
        {"question, address and buyer only", everythingElse, false},
        {"blank text", with(&AcquisitionQuicklookRequest::listingText, QStringLiteral("   \n")), false},
        {"text", with(&AcquisitionQuicklookRequest::listingText, QStringLiteral(" HVAC firm ")), true},
        {"blank token", with(&AcquisitionQuicklookRequest::scoutPlaceToken, QStringLiteral("\t")), false},
        {"token", with(&AcquisitionQuicklookRequest::scoutPlaceToken, QStringLiteral("p")), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.request.hasUsableInput(), c.usable) << c.name;
    EXPECT_EQ(AcquisitionQuicklookRequest::maxListingTextLength, 50000);
}

TEST(QuicklookRequest, EqualityAndHashFollowEveryField)
{
    AcquisitionQuicklookRequest a;
    a.scoutPlaceToken = QStringLiteral("p1");
    a.buyer = QuicklookBuyerInput{0.0, std::nullopt, std::nullopt, Band::from680To720};
    AcquisitionQuicklookRequest b = a;
    EXPECT_EQ(a, b);
    // Negative zero compares equal to zero though its sign bit differs. Equal requests must hash
    // alike, so a hash over the raw bits of the double would break the check below.
    b.buyer->availableCash = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Changing one field is enough to make the requests differ.
    b.scoutPlaceToken = QStringLiteral("p2");
    EXPECT_NE(a, b);
    AcquisitionQuicklookRequest nan;
    nan.listing = QuicklookListingInput{};
    // NaN is unequal to itself, and this carries up through the listing to the request. An
    // equality that took a shortcut for the same object would fail here.
    nan.listing->revenue = std::nan("");
    EXPECT_NE(nan, nan);
}

TEST(QuicklookResponse, ReadsAQuicklookAndAPromotion)
{
    const QByteArray card = standin::sampleQuicklookCard();
    // The keys come in another order than in the other samples, which must not matter. The time
    // carries an offset and a fraction: 14:05:11.5 at +02:00 is 12:05:11 UTC and 500 milliseconds.
    const auto response = decode<AcquisitionQuicklookResponse>(
        R"({"created_at":"2026-03-02T14:05:11.5+02:00","quicklook_id":"ql-1","card":)" + card + "}");
    EXPECT_EQ(response.quicklookId, "ql-1");
    EXPECT_EQ(response.createdAt, utc("2026-03-02T12:05:11", 500));
    EXPECT_EQ(response.card.cardId, "card-7f3a9c");

    // Id and time are valid here, so the path can only name the absent card; the next check does
    // the same for the time.
    EXPECT_EQ(decodeFailure<AcquisitionQuicklookResponse>(R"({"quicklook_id":"ql-1","created_at":"2026-03-02T14:05:11Z"})")
                  .path(),
              "card");
    EXPECT_EQ(decodeFailure<AcquisitionQuicklookResponse>(R"({"quicklook_id":"ql-1","card":)" + card + "}").path(),
              "created_at");
    // A card that fails fails the response, and the error names the key inside it.
    EXPECT_EQ(decodeFailure<AcquisitionQuicklookResponse>(
                  R"({"quicklook_id":"q","created_at":"2026-03-02T14:05:11Z","card":{"card_id":"c"}})")
                  .path(),
              "card.generated_at");

    EXPECT_EQ(decode<AcquisitionQuicklookPromoteResponse>(R"({"deal_id":"d-9"})").dealId, "d-9");
    // An empty object is an error that names the key, not a promotion with an empty deal id.
    EXPECT_EQ(decodeFailure<AcquisitionQuicklookPromoteResponse>("{}").path(), "deal_id");
}

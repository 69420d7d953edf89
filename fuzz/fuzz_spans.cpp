// The text of a feedback message as its thread and its input show it: picture tags "<img" + path + "/>"
// become inline pictures, the rest text. Every span must lie inside the text, in order.
#include "feedback/feedback_image_span_builder.h"
#include "fuzz_support.h"

#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::text(data, size);
    qsizetype end = 0;
    for (const FeedbackSpan& span : FeedbackImageSpanBuilder::build(text)) {
        if (span.position < end || span.sourceLength < 0 || span.position + span.sourceLength > text.size())
            std::abort();
        if (span.kind == FeedbackSpan::Kind::Text && text.mid(span.position, span.sourceLength) != span.text)
            std::abort();
        end = span.position + span.sourceLength;
    }
    return 0;
}

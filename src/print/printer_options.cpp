/*
 * Reads the settings of a CUPS queue into one list and writes the chosen values back as the user's
 * defaults. Loading looks up the destination and lets three steps append to the same list: media,
 * resolution, then driver options; a step with nothing to offer adds nothing. In each step a
 * default stored with the destination wins over the one the printer or driver reports. Saving
 * works on the complete list of destinations, because CUPS writes the list as a whole. The calls
 * talk to the print server and block until it answers, so callers should not make them on the
 * window's thread.
 */
#include "print/printer_options.h"

#include "print/cups_print_service.h"

#include <cups/cups.h>
// The driver description is the only place a queue's own options are listed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <QFile>

#include <cups/ppd.h>

#include <memory>

namespace orv::PrinterOptions {
namespace {

// Options already offered from the printer's attributes.
bool coveredByAttributes(const QByteArray& keyword)
{
    // Without this check paper size and resolution would show up twice, once under their attribute
    // names and once under these driver keywords.
    return keyword == "PageSize" || keyword == "PageRegion" || keyword == "Resolution";
}

// CUPS gives sizes in hundredths of a millimetre, so a width of 21000 and a length of 29700 read
// as "(210 × 297 mm)" behind the media name.
QString mediaLabel(const cups_size_t& size)
{
    return QStringLiteral("%1 (%2 × %3 mm)")
            .arg(QString::fromUtf8(size.media))
            .arg(size.width / 100.0)
            .arg(size.length / 100.0);
}

// Equal values in both directions collapse to one number: 600 and 600 give "600dpi", 600 and 1200
// give "600x1200dpi". The text serves as stored value and as label, and the current value is
// matched against it, so choices and fallback must both be built here.
QString resolutionText(ipp_attribute_t* attribute, int index)
{
    ipp_res_t units = IPP_RES_PER_INCH;
    int y = 0;
    const int x = ippGetResolution(attribute, index, &y, &units);
    const QString unit = units == IPP_RES_PER_INCH ? QStringLiteral("dpi") : QStringLiteral("dpcm");
    return x == y ? QStringLiteral("%1%2").arg(x).arg(unit)
                  : QStringLiteral("%1x%2%3").arg(x).arg(y).arg(unit);
}

// An empty result means the destination carries no value for this option; callers take it as the
// sign to fall back to the printer's default.
QString destOption(const cups_dest_t* dest, const char* name)
{
    const char* value = cupsGetOption(name, dest->num_options, dest->options);
    return value != nullptr ? QString::fromUtf8(value) : QString();
}

void addMedia(QList<PrinterOption>& options, cups_dest_t* dest, cups_dinfo_t* info)
{
    PrinterOption media{QStringLiteral("media"), QStringLiteral("Media"), destOption(dest, "media"), {}};
    const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
        cups_size_t size{};
        // An index that cannot be read is skipped, so there may be fewer choices than count.
        if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            media.choices.push_back({QString::fromUtf8(size.media), mediaLabel(size)});
    }
    if (media.current.isEmpty()) {
        cups_size_t size{};
        if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            media.current = QString::fromUtf8(size.media);
    }
    if (!media.choices.isEmpty())
        options.push_back(media);
}

void addResolution(QList<PrinterOption>& options, cups_dest_t* dest, cups_dinfo_t* info)
{
    // The attribute belongs to info and is not freed here; it must not be used after
    // cupsFreeDestInfo.
    ipp_attribute_t* supported = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    if (supported == nullptr)
        return;
    PrinterOption resolution{QStringLiteral("printer-resolution"),
                             QStringLiteral("Resolution"),
                             destOption(dest, "printer-resolution"),
                             {}};
    for (int i = 0; i < ippGetCount(supported); ++i) {
        const QString text = resolutionText(supported, i);
        resolution.choices.push_back({text, text});
    }
    if (resolution.current.isEmpty()) {
        if (ipp_attribute_t* fallback =
                    cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution"))
            resolution.current = resolutionText(fallback, 0);
    }
    if (!resolution.choices.isEmpty())
        options.push_back(resolution);
}

void addDriverOptions(QList<PrinterOption>& options, cups_dest_t* dest)
{
    // CUPS puts the driver description in a temporary file that the caller has to delete, which is
    // why the removal at the end also runs when the file could not be opened.
    const char* path = cupsGetPPD2(CUPS_HTTP_DEFAULT, dest->name);
    if (path == nullptr)
        return; // A raw queue has no driver description.
    ppd_file_t* ppd = ppdOpenFile(path);
    if (ppd != nullptr) {
        ppdMarkDefaults(ppd);
        for (int g = 0; g < ppd->num_groups; ++g) {
            const ppd_group_t& group = ppd->groups[g];
            for (int o = 0; o < group.num_options; ++o) {
                const ppd_option_t& option = group.options[o];
                if (coveredByAttributes(option.keyword) || option.num_choices == 0)
                    continue;
                PrinterOption entry;
                entry.name = QString::fromUtf8(option.keyword);
                // The readable text is optional in a driver description; the keyword stands in for
                // an empty one, as the choice's own name does below.
                entry.label = QString::fromUtf8(option.text[0] != '\0' ? option.text : option.keyword);
                entry.current = destOption(dest, option.keyword);
                if (entry.current.isEmpty())
                    entry.current = QString::fromUtf8(option.defchoice);
                for (int c = 0; c < option.num_choices; ++c) {
                    const ppd_choice_t& choice = option.choices[c];
                    entry.choices.push_back(
                            {QString::fromUtf8(choice.choice),
                             QString::fromUtf8(choice.text[0] != '\0' ? choice.text : choice.choice)});
                }
                options.push_back(entry);
            }
        }
        ppdClose(ppd);
    }
    QFile::remove(QString::fromUtf8(path));
}

} // namespace

Result<QList<PrinterOption>> load(const QString& printer)
{
    const QByteArray name = printer.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (dest == nullptr)
        return missingPrinterError(printer);
    QList<PrinterOption> options;
    // Failing to get this information is not an error: media and resolution are left out and the
    // driver options are still read.
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        addMedia(options, dest, info);
        addResolution(options, dest, info);
        cupsFreeDestInfo(info);
    }
    addDriverOptions(options, dest);
    cupsFreeDests(1, dest);
    return options;
}

Status saveDefaults(const QString& printer, const QMap<QString, QString>& values)
{
    const QByteArray name = printer.toUtf8();
    cups_dest_t* dests = nullptr;
    // The complete list is fetched, not just this queue, because cupsSetDests2 stores the list it
    // is given; passing one destination would lose the user's defaults for the others.
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // The result points into dests, so it is released with the list and must not be freed by
    // itself.
    cups_dest_t* dest = cupsGetDest(name.constData(), nullptr, count, dests);
    if (dest == nullptr) {
        cupsFreeDests(count, dests);
        return missingPrinterError(printer);
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // An option already present is replaced and others stay. The call may move the option
        // array and returns the new count, so both have to be stored back in dest before the next
        // round.
        dest->num_options = cupsAddOption(it.key().toUtf8().constData(),
                                          it.value().toUtf8().constData(),
                                          dest->num_options,
                                          &dest->options);
    }
    // The outcome is checked after the list is freed and the cached lookup dropped, so both happen
    // on failure too.
    const int written = cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests);
    cupsFreeDests(count, dests);
    // Jobs take the user's defaults from the queue's lookup; a kept one would miss these.
    forgetCupsDestinations();
    if (written != 0)
        return Error{-1,
                     QStringLiteral("cannot store the defaults of %1: %2")
                             .arg(printer, QString::fromUtf8(cupsLastErrorString()))};
    return {};
}

} // namespace orv::PrinterOptions

#pragma GCC diagnostic pop

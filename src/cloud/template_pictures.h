#pragma once

#include "model/template_set.h"

#include <QString>

#include <functional>

/// The pictures that travel with a template between the local library and the cloud: those of image,
/// logo and background elements, named by each element's first content text.
namespace orv::TemplatePictures {

/// Image, logo or background.
[[nodiscard]] bool isPictureKind(int typeCode);

/// An address the program may fetch: "http" at its start, in any case.
[[nodiscard]] bool isRemote(const QString& text);

/// Calls `visit` with every content of every picture element on every page of `set`.
void forEachPictureContent(TemplateSet& set, const std::function<void(Content&)>& visit);

} // namespace orv::TemplatePictures

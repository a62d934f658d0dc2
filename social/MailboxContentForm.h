// How a drop kind writes itself into a mail content (its
// IDropable::StoreInMail): the kind's stored number and its form as compact
// JSON without nulls; and the name rule several kinds share
// (IDropable::MailName).
#pragma once

#include "framework/JsonExtensions.h"
#include "social/MailboxRecords.h"

#include <optional>
#include <string>
#include <utility>

namespace Valdrenn {

template <class T>
bool StoreMailForm(MailBoxContent& content, MailBoxContent::ContentType kind, const T& form)
{
    content.Type = kind;
    content.Data = VelkoCore::JsonExtensions::SerializeToJson(form, false, false);
    return true;
}

// The mail's own name when it has a non-empty one, else `otherwise`.
inline std::string MailTitleOr(const std::optional<std::string>& title, std::string otherwise)
{
    return title && !title->empty() ? *title : std::move(otherwise);
}

}  // namespace Valdrenn

// The HTML page of a message body: a format names its template, and the template holds one
// "%s" where the message goes.
//
// A format that is empty gives the message unchanged; one that begins with "#" names an
// element of the skin's HTML format document (g_strHtmlFormat), whose text is the template
// (a missing or empty element gives the message unchanged); any other format is the
// template itself. In the template "%%" stands for "%" and the first "%s" for the message;
// everything else, a further "%s" included, is copied as it stands, since templates come from
// files anyone can edit.
#pragma once

#include <string>

std::string FormatHtmlMessage(const std::string& format, const std::string& message);

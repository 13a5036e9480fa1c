/*
 * Parses the event's `info` text anew at each call.
 */
#include "rules/map_event.h"

#include "runtime/conf_parser.h"

Value MapEvent::parsedInfo() const {
    return ConfParser::parse(info);
}

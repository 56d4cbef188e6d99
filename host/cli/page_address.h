// The web page's address as options: a parameter is an option of the table
// that the page takes (option_rows.h), by its name without the dashes:
// ?clock=12:34:56.78&keys=350:enter&square-pixels. The page hands the
// program its parameters as they are, and the program's own parsers, not
// copies of them in the page's script, check them and make the run's
// options; a parameter that is no option of the page's is left alone.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/cli/options.h"

namespace host {

// The address's parameters in their order, as the browser decodes them.
using AddressParameters = std::vector<std::pair<std::string, std::string>>;

// One parameter's value read by its option's parser: "" when good, or when
// the name is no option of the page's (a flag takes any value: it is given
// by being there); else the error, naming the parameter as the address
// does: "bad scaling value 'round': expected sharp, integer or nearest".
std::string CheckPageParameter(const std::string& name, const std::string& value);

// The run's options from the first value of each of the run's parameters,
// read as a command line of those options; an error names the parameter
// as the address does.
ParseResult ParsePageAddress(const AddressParameters& parameters);

// The words of a choice that the page takes ("scaling": sharp, integer,
// nearest), in their order; none for another name.
std::vector<std::string> PageParameterWords(const std::string& name);

}  // namespace host

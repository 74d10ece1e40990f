/*
 * Turns the command line of the publishing tool into a PublishOptions value and rejects
 * combinations that make no sense before any work starts. ParsePublishOptions takes out the
 * options that concern publishing, collects the other arguments in their order, and hands those to
 * ParseBuildOptions as the description of the show. SiteFromAddresses covers the case where a site
 * is given by its two addresses rather than by a defined name, and builds a WebsiteDefinition from
 * them. Bad input is reported by throwing std::invalid_argument with a message meant for the user.
 */
#include "app/trevolt-publish/PublishOptions.h"

#include <cstdlib>
#include <stdexcept>

#include "publish/WebNames.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "support/net/URL.h"

// The parser does not read this text, so an option added to or changed in ParsePublishOptions must
// be edited here by hand as well.
const char* const kPublishUsage =
    "Usage: trevolt-publish web SHOW [SHOW OPTIONS] (-o FOLDER | --site NAME)\n"
    "       trevolt-publish ftp SHOW [SHOW OPTIONS] (--site NAME | --url URL --www WWW) [--keep-obsolete]\n"
    "       trevolt-publish test-site (--site NAME | --url URL --www WWW)\n"
    "       trevolt-publish video SHOW [SHOW OPTIONS] -o OUT.wmv|OUT.avi (see video --help)\n"
    "       trevolt-publish flash SHOW [SHOW OPTIONS] -o OUT.swf\n"
    "       trevolt-publish exe SHOW [SHOW OPTIONS] -o OUT [--full-screen] [--close-at-end]\n"
    "                       [--icon FILE.ico] [--add FILE]...\n"
    "       trevolt-publish scr SHOW [SHOW OPTIONS] -o OUT --name NAME\n"
    "       trevolt-publish cd SHOW [SHOW OPTIONS] -o FOLDER [--full-screen] [--icon FILE.ico] [--add "
    "FILE]...\n"
    "SHOW is one show (.trv) or template (.trt), or picture files (one slide each).\n"
    "  -o FOLDER             publish the web page into this folder\n"
    "  --site NAME           a web site defined in the program\n"
    "  --url ftp://USER@HOST[:PORT]/PATH   FTP address of the site's root folder\n"
    "  --www http://HOST[:PORT]/PATH       the same folder as browsers see it\n"
    "                        (password from TREVOLT_FTP_PASSWORD, else the desktop's keyring)\n"
    "  --keep-obsolete       leave files the show no longer needs on the server\n"
    "  --title TEXT          the page's title (default: the show file's name)\n"
    "  flash: the movie alone; exe: a self-playing show; scr: a screen saver named NAME\n"
    "  (at most 24 characters); cd: slideshow.exe, slideshow.ico and AutoRun.inf in FOLDER\n"
    "  (other files there are kept). --full-screen starts the show in full screen,\n"
    "  --close-at-end closes the player at the show's end, --icon gives the program's icon,\n"
    "  --add stores a further file with the show.\n"
    "SHOW OPTIONS are trevolt-build's: --size WxH, --fps N, --seconds S, --transition NAME[:MS],\n"
    "  --sound FILE, --no-loop, --save SHOW.trv\n"
    "Prints the movie and the files written, uploaded, unchanged and deleted as JSON.\n"
    "Exit status: 0 published, 3 published with failed or missing files, 1 not published,\n"
    "130 cancelled.\n";

// True for the commands whose result is local output rather than a web page. The parser uses it to
// accept the command, to choose the wording of the --mode error and to pick the group of checks
// that demands -o.
bool IsFilePublish(const std::string& command) {
    return command == "flash" || command == "exe" || command == "scr" || command == "cd";
}

// Expects the command first, without the program's name. When help is asked for, it returns at
// once with the remaining arguments unchecked and the show unparsed, so callers must test help
// before using any other field.
PublishOptions ParsePublishOptions(const std::vector<std::string>& args) {
    PublishOptions options;
    if (args.empty()) throw std::invalid_argument("no command given");
    if (args[0] == "-h" || args[0] == "--help") {
        options.help = true;
        return options;
    }
    options.command = args[0];
    const bool file = IsFilePublish(options.command);
    // The command is checked before the loop looks at anything else, so an unknown command
    // followed by --help is still an error.
    if (options.command != "web" && options.command != "ftp" && options.command != "test-site" && !file)
        throw std::invalid_argument("unknown command: " + options.command);
    std::vector<std::string> showArgs;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Both lambdas advance the loop's own index, so the value is not seen again as an
        // argument. With {"web", "--site", "Home"}, i goes from 1 to 2 here and the loop continues
        // at 3. The next argument is taken as it stands, even if it begins with a dash.
        auto value = [&]() -> std::wstring {
            if (i + 1 >= args.size()) throw std::invalid_argument("option " + a + " needs a value");
            return Utf8ToWide(args[++i]);
        };
        // A file name is bytes, not text.
        auto path = [&]() -> std::wstring {
            if (i + 1 >= args.size()) throw std::invalid_argument("option " + a + " needs a value");
            return FromNativePath(args[++i]);
        };
        if (a == "-h" || a == "--help") {
            options.help = true;
            return options;
        } else if (a == "-o" || a == "--output") {
            options.folder = path();
        } else if (a == "--site") {
            options.site = value();
        } else if (a == "--url") {
            options.url = value();
        } else if (a == "--www") {
            options.www = value();
        } else if (a == "--title") {
            options.title = value();
            // The title names the page's files as well.
            if (EscapeControlCharacters(*options.title) != *options.title)
                throw std::invalid_argument(
                    "--title: the title names the page's files and may not hold control characters (line "
                    "breaks, tabs)");
        } else if (a == "--keep-obsolete") {
            options.keepObsolete = true;
        } else if (a == "--full-screen") {
            options.fullScreen = true;
        } else if (a == "--close-at-end") {
            options.closeAtEnd = true;
        } else if (a == "--icon") {
            options.icon = path();
        } else if (a == "--add") {
            options.additionalFiles.push_back(path());
        } else if (a == "--name") {
            options.name = value();
        } else if (a == "--mode") {
            // Caught here so that it never reaches the show options, because the kind of movie
            // follows from the command.
            throw std::invalid_argument(file ? "--mode: a published movie is always built as a movie file"
                                             : "--mode: a web page always holds a web movie");
        } else {
            // Show files, show options and the values of those options all land here one by one.
            // Their order must be kept, since "--size" and "640x480" arrive as two separate
            // arguments.
            showArgs.push_back(a);
        }
    }
    // These test whether the options were given, not whether they hold text, so an empty --url
    // still counts as an address.
    const bool addresses = options.url || options.www;
    if (addresses && !(options.url && options.www))
        throw std::invalid_argument("--url and --www go together");
    // Split by the commands that accept them: cd with --icon passes, cd with --close-at-end is
    // refused, and scr with either is refused.
    const bool exeOnly = options.closeAtEnd,
               exeOrCd = options.fullScreen || options.icon || !options.additionalFiles.empty();
    if (options.command != "exe" && exeOnly)
        throw std::invalid_argument("--close-at-end is for the exe command");
    if (options.command != "exe" && options.command != "cd" && exeOrCd)
        throw std::invalid_argument("--full-screen, --icon and --add are for the exe and cd commands");
    if (options.command != "scr" && options.name)
        throw std::invalid_argument("--name is for the scr command");
    if (file) {
        // For the file commands this field holds the output given with -o, which need not be a
        // folder. An empty path counts as not given.
        if (options.folder.empty()) throw std::invalid_argument("give the output (-o)");
        if (options.site || addresses || options.keepObsolete || options.title)
            throw std::invalid_argument(options.command + " publishes into a file of this computer");
        if (options.command == "scr" && !options.name) throw std::invalid_argument("scr needs --name NAME");
    } else if (options.command == "web") {
        // The two sides are equal when both or neither were given, so exactly one of -o and --site
        // gets through.
        if (options.folder.empty() == !options.site)
            throw std::invalid_argument("give the folder (-o FOLDER) or a defined site (--site NAME)");
        if (addresses || options.keepObsolete) throw std::invalid_argument("web publishes into a folder");
    } else {
        // The same exactly-one test for ftp and test-site, between a defined site and the pair of
        // addresses.
        if (!options.site == !addresses) throw std::invalid_argument("give --site NAME or --url and --www");
        if (!options.folder.empty()) throw std::invalid_argument("-o is for the web command");
    }
    // Must come before the show is parsed, as this command has none; its show field keeps its
    // default.
    if (options.command == "test-site") {
        if (!showArgs.empty()) throw std::invalid_argument("test-site takes no show");
        if (options.keepObsolete) throw std::invalid_argument("--keep-obsolete is for the ftp command");
        return options;
    }
    // The show options are trevolt-build's; the movie goes where the page needs it.
    showArgs.insert(showArgs.end(), {"-o", "web.swf"});
    // The user's own -o was consumed by the loop above, so the one appended here does not compete
    // with it.
    options.show = ParseBuildOptions(showArgs);
    return options;
}

// Builds a site definition from the FTP address and the matching browser address. The FTP address
// must name its scheme, while the web address may leave out http; neither may carry a query.
WebsiteDefinition SiteFromAddresses(const std::wstring& url, const std::wstring& www) {
    URL ftp(url);
    if (ftp.scheme != L"ftp" || ftp.host.empty() || !ftp.query.empty())
        throw std::invalid_argument("not an FTP address (ftp://USER@HOST[:PORT]/PATH): " + WideToUtf8(url));
    URL web(www);
    if ((web.scheme != L"http" && !web.scheme.empty()) || web.host.empty() || !web.query.empty())
        throw std::invalid_argument("not a web address (http://HOST[:PORT]/PATH): " + WideToUtf8(www));
    WebsiteDefinition site;
    site.ftp = true;
    // Keeps only the part before a colon: "anna:pw" gives "anna", and without a colon find returns
    // npos and the whole text is kept. This has to happen before the user is cleared below, which
    // keeps the login out of the host text.
    site.login.user = ftp.user.substr(0, ftp.user.find(L':'));
    ftp.user.clear();
    ftp.scheme.clear();
    site.login.host = ftp.ToString();
    web.scheme.clear();
    site.wwwAddress = web.ToString();
    // No name was given for such a site, so its web address serves as one.
    site.name = site.wwwAddress;
    // getenv returns null when the variable is not set; the password then keeps its default value.
    if (const char* password = std::getenv("TREVOLT_FTP_PASSWORD"))
        site.login.password = Utf8ToWide(password);
    return site;
}

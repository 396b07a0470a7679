/*
 * Turns an Oracle connect identifier into the path of a local database file.
 * ResolveConnectIdentifier accepts a parenthesised descriptor, an Easy Connect string (anything
 * holding '/' or ':'), or an alias looked up in tnsnames.ora. Each form yields a host and a
 * service name. The host must be a loopback spelling, and the lower-cased service plus ".db" must
 * be a regular file under TBLMNT_STANDIN_DATA. Each failure sets an ORA code and message in Error
 * and returns false; Path is written only on success.
 */
#include "standin_net.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace standin {

namespace {

std::string Trimmed(std::string_view Text)
{
    size_t B = 0, E = Text.size();
    while (B < E && static_cast<unsigned char>(Text[B]) <= ' ') ++B;
    while (E > B && static_cast<unsigned char>(Text[E - 1]) <= ' ') --E;
    return std::string(Text.substr(B, E - B));
}

// The value of "(KEY = value)" inside a descriptor, first occurrence.
std::string DescriptorValue(const std::string& Descriptor, const std::string& Key)
{
    // Key must be given in upper case. It is searched for in an upper-cased copy, but the value is
    // cut from the original text, so its case is kept. The key must follow the start, '(' or a
    // space. For (HOST=LocalHost)(PORT=1521), key HOST gives "LocalHost".
    const std::string UpperText = Upper(Descriptor);
    size_t At = 0;
    while ((At = UpperText.find(Key, At)) != std::string::npos) {
        const bool Starts = At == 0 || UpperText[At - 1] == '(' || UpperText[At - 1] == ' ';
        size_t P = At + Key.size();
        while (P < UpperText.size() && UpperText[P] == ' ') ++P;
        if (Starts && P < UpperText.size() && UpperText[P] == '=') {
            ++P;
            const size_t End = Descriptor.find(')', P);
            return Trimmed(Descriptor.substr(P, End == std::string::npos ? std::string::npos : End - P));
        }
        At = P;
    }
    return {};
}

// The descriptor of Name in a tnsnames.ora text, or empty.
std::string EntryOf(const std::string& FileText, const std::string& Name)
{
    // Comments run from "#" to the end of the line.
    std::string Text;
    std::istringstream Lines(FileText);
    for (std::string Line; std::getline(Lines, Line);) {
        const size_t Hash = Line.find('#');
        Text += (Hash == std::string::npos ? Line : Line.substr(0, Hash)) + "\n";
    }
    size_t P = 0;
    while (P < Text.size()) {
        const size_t Equals = Text.find('=', P);
        if (Equals == std::string::npos) break;
        // The text before the next '=' is taken as a comma-separated alias list, and the entry
        // runs to the ')' that balances the first '(' after it. For "A, b = (DESCRIPTION=...)",
        // the name "B" matches case-insensitively and the whole parenthesised descriptor is
        // returned.
        const std::string Names = Trimmed(Text.substr(P, Equals - P));
        size_t Open = Text.find('(', Equals);
        if (Open == std::string::npos) break;
        int Depth = 0;
        size_t End = Open;
        for (; End < Text.size(); ++End) {
            if (Text[End] == '(') ++Depth;
            else if (Text[End] == ')' && --Depth == 0) break;
        }
        std::istringstream Aliases(Names);
        for (std::string Alias; std::getline(Aliases, Alias, ',');)
            if (Upper(Trimmed(Alias)) == Upper(Name)) return Text.substr(Open, End - Open + 1);
        P = End + 1;
    }
    return {};
}

std::string NameFileText()
{
    std::string Folder;
    // TNS_ADMIN wins over ORACLE_HOME. With neither set, or an unreadable file, the text is empty
    // and every alias fails with ORA-12154.
    if (const char* Admin = std::getenv("TNS_ADMIN"); Admin && *Admin) Folder = Admin;
    else if (const char* Home = std::getenv("ORACLE_HOME"); Home && *Home) Folder = std::string(Home) + "/network/admin";
    if (Folder.empty()) return {};
    std::ifstream In(Folder + "/tnsnames.ora", std::ios::binary);
    std::stringstream Buffer;
    Buffer << In.rdbuf();
    return Buffer.str();
}

bool IsThisMachine(const std::string& Host)
{
    const std::string H = Upper(Host);
    // Case-insensitive, so "LocalHost" counts as this machine.
    return H == "LOCALHOST" || H == "127.0.0.1" || H == "::1" || H == "[::1]";
}

bool Fail(TDiagnostic& Error, int Code, const std::string& Message)
{
    Error.Code = Code;
    Error.Message = Message;
    return false;
}

} // namespace

bool ResolveConnectIdentifier(const std::string& Identifier, std::string& Path, TDiagnostic& Error)
{
    const std::string Id = Trimmed(Identifier);
    std::string Host, Service;
    if (!Id.empty() && Id[0] == '(') {
        Host = DescriptorValue(Id, "HOST");
        Service = DescriptorValue(Id, "SERVICE_NAME");
    } else if (Id.find('/') != std::string::npos || Id.find(':') != std::string::npos) {
        // Easy Connect: [//]host[:port][/service]
        std::string Rest = Id.rfind("//", 0) == 0 ? Id.substr(2) : Id;
        // For "//localhost:1521/ORCL", Rest is "localhost:1521/ORCL", so HostPort is
        // "localhost:1521" and Service is "ORCL".
        const size_t Slash = Rest.find('/');
        std::string HostPort = Rest.substr(0, Slash);
        Service = Slash == std::string::npos ? std::string() : Rest.substr(Slash + 1);
        if (const size_t Colon = Service.find(':'); Colon != std::string::npos) Service.resize(Colon);   // :server_type
        if (const size_t Slash2 = Service.find('/'); Slash2 != std::string::npos) Service.resize(Slash2); // /instance
        const size_t Colon = HostPort.rfind(':');
        // A trailing ":digits" is treated as a port and removed, unless HostPort holds a ']'. A
        // non-numeric or empty port gives ORA-12262.
        if (Colon != std::string::npos && HostPort.find(']') == std::string::npos) {
            const std::string Port = HostPort.substr(Colon + 1);
            if (Port.empty() || Port.find_first_not_of("0123456789") != std::string::npos)
                return Fail(Error, 12262, "ORA-12262: Cannot resolve the host name in the Easy Connect string");
            HostPort.resize(Colon);
        }
        Host = HostPort;
        if (Host.empty()) return Fail(Error, 12261, "ORA-12261: Cannot translate the connect identifier");
    } else {
        const std::string Entry = EntryOf(NameFileText(), Id);
        if (Entry.empty()) return Fail(Error, 12154, "ORA-12154: TNS:could not resolve the connect identifier specified");
        Host = DescriptorValue(Entry, "HOST");
        Service = DescriptorValue(Entry, "SERVICE_NAME");
    }
    if (!IsThisMachine(Host))
        return Fail(Error, 12545, "ORA-12545: Connect failed because target host or object does not exist");
    // The service name in lower case names the file.
    const char* Data = std::getenv("TBLMNT_STANDIN_DATA");
    std::string Candidate;
    if (Data && *Data && !Service.empty()) {
        // Only ASCII letters are lowered, so service ORCL with data folder D looks for D/orcl.db.
        std::string Lower = Service;
        for (char& C : Lower)
            if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
        Candidate = std::string(Data) + "/" + Lower + ".db";
    }
    struct stat St {};
    // A missing data folder, an empty service, or a path that is not a regular file all report the
    // unknown-service error.
    if (Candidate.empty() || ::stat(Candidate.c_str(), &St) != 0 || !S_ISREG(St.st_mode))
        return Fail(Error, 12514,
                    "ORA-12514: TNS:listener does not currently know of service requested in connect descriptor");
    Path = Candidate;
    return true;
}

} // namespace standin

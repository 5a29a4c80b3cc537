/* Created by Sarnaby: search data */
sarnabySearchData(`/		
notes.htm	No title	5m	11swsx
`);
